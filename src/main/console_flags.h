#pragma once

namespace zorb {

// Whether standard input and standard output are the terminal the game is shown on (not a file,
// a pipe or another device). Decided once at start.
struct ConsoleFlags {
  bool input_is_console = false;
  bool output_is_console = false;
};

// terminal_fd: the controlling terminal, or -1 when there is none.
ConsoleFlags decide_console_flags(int terminal_fd);

// Whether fd is the terminal that terminal_fd (opened from /dev/tty) is.
bool is_same_terminal(int fd, int terminal_fd);

}  // namespace zorb
