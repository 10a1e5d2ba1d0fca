#pragma once

#include "ports/console_flags.h"

namespace zorb {

// On the terminal, the streams are the console when they are the terminal the game is shown on.
// terminal_fd: the controlling terminal, or -1 when there is none.
ConsoleFlags decide_console_flags(int terminal_fd);

// Whether fd is the terminal that terminal_fd (opened from /dev/tty) is.
bool is_same_terminal(int fd, int terminal_fd);

// Whether fd is a regular file or a pipe: what a script redirects the streams to.
bool is_file_or_pipe(int fd);

// With the game in a window, the window is the console: standard input and output count as it
// unless they are redirected to a file or a pipe. A terminal the game was started from, or
// /dev/null as a desktop's launcher gives it, shows nothing of the game.
ConsoleFlags decide_window_console_flags();

}  // namespace zorb
