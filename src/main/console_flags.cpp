/*
 * Sets each flag by comparing the device number of a standard stream with that of terminal_fd; no
 * terminal, a stream that is not one, or a failed fstat gives false.
 */
#include "main/console_flags.h"

#include <sys/stat.h>
#include <unistd.h>

namespace zorb {

bool is_same_terminal(int fd, int terminal_fd) {
  if (terminal_fd < 0 || !isatty(fd)) return false;
  struct stat stream {};
  struct stat terminal {};
  if (fstat(fd, &stream) != 0 || fstat(terminal_fd, &terminal) != 0) return false;
  return S_ISCHR(stream.st_mode) && stream.st_rdev == terminal.st_rdev;
}

ConsoleFlags decide_console_flags(int terminal_fd) {
  return ConsoleFlags{is_same_terminal(STDIN_FILENO, terminal_fd),
                      is_same_terminal(STDOUT_FILENO, terminal_fd)};
}

}  // namespace zorb
