#pragma once

#include <windows.h>

#include <functional>

#include "ports/key_source.h"
#include "windows/console/key_records.h"

namespace zorb::windows {

// Keys from the console's input records: presses, repeats and releases, and Ctrl+Break (and
// Ctrl+C, where the console sends it so) from the console's control events. A change of the
// console's size is handed to `resized`. The waits end with the run when it is asked to end from
// outside.
class ConsoleKeys final : public KeySource {
 public:
  // The control events the keys take from RunEndWatch.
  struct ControlKeys {
    HANDLE break_pressed;
    HANDLE ctrl_c_pressed;
  };
  ConsoleKeys(HANDLE input, HANDLE end_requested, ControlKeys control_keys,
              std::function<void()> resized);

  bool bytes_are_keys() const override { return false; }
  void take_events(std::vector<KeyEvent>& out) override;
  // While the display holds the run: waits a little for keys and takes them in; Ctrl+C, Esc and
  // E end the run (ProgramEnd 0), every other key waits for the game.
  void take_in_while_held();
  void wait_readable(std::int64_t deadline_ns) override;
  bool releases_reported() const override { return true; }

  // The program's clock, for the deadlines of wait_readable.
  void set_clock(const Clock* clock) { clock_ = clock; }
  // Called as each wait_readable begins (the gamepads' nudge); empty for none.
  void set_wait_hook(std::function<void()> hook) { wait_hook_ = std::move(hook); }

 private:
  HANDLE input_;
  HANDLE end_requested_;
  ControlKeys control_keys_;
  std::function<void()> resized_;
  const Clock* clock_ = nullptr;
  std::function<void()> wait_hook_;
  KeyRecordReader reader_;
  std::vector<KeyEvent> held_;  // typed while the run was held
};

}  // namespace zorb::windows
