#pragma once

#include "console/clock.h"
#include "console/key_source.h"
#include "host/run_log.h"
#include "host/terminal.h"

namespace zorb::host {

// Keys from the controlling terminal, read without waiting. At construction it asks whether the
// terminal has the kitty keyboard protocol (CSI ? u, then DA1 so that every terminal answers
// something) and goes on without waiting; the decoder finds the answers in the key stream. Build
// it after Terminal::take_over(), so that the answers are not echoed.
class TerminalKeys final : public KeySource {
 public:
  // The log is told whether the terminal has the keyboard protocol once it has answered.
  TerminalKeys(Terminal& terminal, Clock& clock, RunLog* log = nullptr);

  bool bytes_are_keys() const override { return false; }
  // Throws ProgramEnd::exit_code(129) when the terminal has gone away.
  std::size_t read(std::span<char> buffer) override;
  void wait_readable(std::int64_t deadline_ns) override;
  // Pushes flags 1|2 (disambiguate, report event types); the terminal's restore pops them.
  void keyboard_protocol_supported() override;
  bool queries_answered() const override { return answered_; }
  void device_attributes_answered() override;

 private:
  Terminal& terminal_;
  Clock& clock_;
  RunLog* log_;
  bool pushed_ = false;
  bool answered_ = false;
};

}  // namespace zorb::host
