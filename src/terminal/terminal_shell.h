#pragma once

#include <memory>

#include "console/hold_keys.h"
#include "linux/gamepad/gamepads.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/monotonic_clock.h"
#include "linux/system/run_log.h"
#include "linux/system/stdin_keys.h"
#include "ports/display.h"
#include "ports/shell.h"
#include "terminal/terminal.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_sleep.h"

namespace zorb {

// The terminal front end: the picture on the controlling terminal, keys from it (or from
// redirected standard input, one byte each) and the gamepads on a thread of their own.
//
// While the terminal is too small, its display holds the run and asks for the keys typed
// meanwhile: with the keys from the terminal, the input service takes them in
// (take_keys_while_held_from), with redirected input the input is read ahead and the terminal
// watched for Ctrl+C, Esc and E.
class TerminalShell final : public Shell, private HoldKeys {
 public:
  // terminal: taken over already. A null terminal shows nothing and takes its keys from
  // standard input.
  TerminalShell(host::Terminal* terminal, host::MonotonicClock& clock, host::SdlSession& sdl,
                host::RunLog& log);

  // The input service that takes the terminal's keys while the display holds the run; before
  // start().
  void take_keys_while_held_from(HoldKeys& input) { input_while_held_ = &input; }

  Display& display() override;
  KeySource& keys() override { return *keys_; }
  JoystickPort& joystick() override { return gamepads_; }
  ConsoleFlags flags() const override { return flags_; }

  void start() override;
  void write_report(int cursor_row, int cursor_col, std::string_view text) override;
  void write_console(std::string_view text) override;
  void release(int cursor_row, int cursor_col, bool from_outside) override;
  void begin_ending() noexcept override;
  void shut_down() noexcept override;

  void restore_from_signal() noexcept override;
  void resume_from_signal() noexcept override;
  void repaint_from_signal() noexcept override;

 private:
  void check_keys_while_held() override;

  host::Terminal* terminal_;
  host::MonotonicClock& clock_;
  ConsoleFlags flags_;
  std::unique_ptr<host::TerminalDisplay> terminal_display_;
  NullDisplay null_display_;
  std::unique_ptr<KeySource> keys_;
  host::StdinKeys* redirected_keys_;            // keys_, when they come from redirected input
  std::unique_ptr<host::TerminalSleep> sleep_;  // with keys from the terminal
  HoldKeys* input_while_held_ = nullptr;
  host::SdlSession& sdl_;
  host::Gamepads gamepads_;
};

}  // namespace zorb
