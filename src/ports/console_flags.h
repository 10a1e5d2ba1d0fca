// Part of the shell port: which standard streams are the console.
#pragma once

namespace zorb {

// Whether standard input and standard output are the console the game is shown on (the terminal
// itself, or the window or page that stands for it), not a file, a pipe or another device. The
// shell decides them once at start; the fatal report prompts for a key only when both are.
struct ConsoleFlags {
  bool input_is_console = false;
  bool output_is_console = false;
};

}  // namespace zorb
