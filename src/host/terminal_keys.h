#pragma once

#include <functional>

#include "console/clock.h"
#include "console/key_source.h"
#include "host/terminal.h"

namespace zorb::host {

// Keys from the controlling terminal, read without waiting. At construction it asks whether the
// terminal has the kitty keyboard protocol (CSI ? u, then DA1 so that every terminal answers
// something) and goes on without waiting; the decoder finds the answers in the key stream. Build
// it after Terminal::take_over(), so that the answers are not echoed.
class TerminalKeys final : public KeySource {
 public:
  // The terminal's answers to where its cursor stands go to `on_cursor_position` (row, column).
  TerminalKeys(Terminal& terminal, Clock& clock,
               std::function<void(int, int)> on_cursor_position = {});

  bool bytes_are_keys() const override { return false; }
  // Throws ProgramEnd::exit_code(129) when the terminal has gone away.
  std::size_t read(std::span<char> buffer) override;
  void wait_readable(std::int64_t deadline_ns) override;
  // Pushes flags 1|2 (disambiguate, report event types); the terminal's restore pops them.
  void keyboard_protocol_supported() override;
  void cursor_position_reported(int row, int column) override;

 private:
  Terminal& terminal_;
  Clock& clock_;
  std::function<void(int, int)> on_cursor_position_;
  bool pushed_ = false;
};

}  // namespace zorb::host
