#pragma once

#include <string>
#include <vector>

#include "ports/key_source.h"

namespace zorb::host {

// Keys from redirected standard input: each key is the next byte, read waiting for it; the end
// of the input ends the run with exit code 0, a read error with 1. Meanwhile whatever is typed
// on the terminal is read and dropped, so that it neither piles up nor reaches the command shell
// after the run, and a terminal that hangs up ends the run with 129. No query is sent to the
// terminal in this mode: nobody would read the answers.
class StdinKeys final : public KeySource {
 public:
  // terminal_fd is the controlling terminal in raw mode, or -1 when there is none. Neither
  // descriptor is owned.
  explicit StdinKeys(int input_fd, int terminal_fd = -1)
      : input_fd_(input_fd), terminal_fd_(terminal_fd) {}

  bool bytes_are_keys() const override { return true; }
  // The caller has brought the screen up to date, since this waits.
  void take_events(std::vector<KeyEvent>& out) override;
  void wait_readable(std::int64_t) override {}
  bool releases_reported() const override { return false; }
  // While the terminal's display holds the run: reads what has arrived without waiting and keeps
  // it for take_events(); the end of the input, and Ctrl+C, Esc or E typed at the terminal, throw
  // ProgramEnd(0).
  void take_in_while_held();

 private:
  char next_byte();
  std::string read_typed_bytes(short events);
  bool read_input_byte(char& byte);
  void read_ahead();
  [[noreturn]] void terminal_gone();

  int input_fd_;
  int terminal_fd_;
  std::string ahead_;  // input read while the run was held, not yet taken as keys
};

}  // namespace zorb::host
