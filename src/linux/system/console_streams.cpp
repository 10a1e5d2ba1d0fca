#include "linux/system/console_streams.h"

#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace zorb {

bool is_same_terminal(int fd, int terminal_fd) {
  if (terminal_fd < 0 || !isatty(fd)) return false;
  // /dev/tty has a device number of its own, so compare sessions: a terminal whose session is
  // ours is the controlling terminal.
  const pid_t session = tcgetsid(fd);
  return session != -1 && session == tcgetsid(terminal_fd);
}

ConsoleFlags decide_console_flags(int terminal_fd) {
  return ConsoleFlags{is_same_terminal(STDIN_FILENO, terminal_fd),
                      is_same_terminal(STDOUT_FILENO, terminal_fd)};
}

bool is_file_or_pipe(int fd) {
  struct stat status {};
  if (fstat(fd, &status) != 0) return false;
  return S_ISREG(status.st_mode) || S_ISFIFO(status.st_mode);
}

ConsoleFlags decide_window_console_flags() {
  return ConsoleFlags{!is_file_or_pipe(STDIN_FILENO), !is_file_or_pipe(STDOUT_FILENO)};
}

}  // namespace zorb
