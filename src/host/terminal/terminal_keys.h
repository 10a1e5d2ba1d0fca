#pragma once

#include <functional>
#include <span>
#include <vector>

#include "console/clock.h"
#include "console/key_source.h"
#include "host/system/run_log.h"
#include "host/terminal/key_decoder.h"
#include "host/terminal/terminal.h"

namespace zorb::host {

// Keys from the controlling terminal, read without waiting and decoded into PC keys. At
// construction it asks whether the terminal has the kitty keyboard protocol (CSI ? u, then DA1
// so that every terminal answers something) and goes on without waiting; the answers are found
// in the key stream whenever they come. A protocol answer pushes flags 1|2 (disambiguate, report
// event types), which the terminal's restore pops, and from then on releases are reported. Build
// it after Terminal::take_over(), so that the answers are not echoed.
class TerminalKeys final : public KeySource {
 public:
  // The log is told whether the terminal has the keyboard protocol once it has answered. The
  // terminal's answers to where its cursor stands go to `on_cursor_position` (row, column).
  TerminalKeys(Terminal& terminal, Clock& clock, RunLog* log = nullptr,
               std::function<void(int, int)> on_cursor_position = {});

  bool bytes_are_keys() const override { return false; }
  // Throws ProgramEnd::exit_code(129) when the terminal has gone away.
  void take_events(std::vector<KeyEvent>& out) override;
  // Returns early enough that a lone Esc becomes the Esc key on time.
  void wait_readable(std::int64_t deadline_ns) override;
  bool releases_reported() const override { return pushed_; }
  // Waits for the answer to the start-up query when it has not come yet; keys read meanwhile
  // are dropped.
  void finish(std::int64_t deadline_ns) override;

 private:
  void read_arrived(std::vector<KeyEvent>* keys);
  // The bytes that have arrived, without waiting; 0 when none.
  std::size_t read_now(std::span<char> buffer);
  void take(const TerminalEvent& event, std::vector<KeyEvent>* keys);
  void push_keyboard_flags();
  void note_answered();

  Terminal& terminal_;
  Clock& clock_;
  RunLog* log_;
  std::function<void(int, int)> on_cursor_position_;
  KeyDecoder decoder_;
  std::vector<TerminalEvent> decoded_;
  bool pushed_ = false;
  bool answered_ = false;
  bool ending_ = false;
};

}  // namespace zorb::host
