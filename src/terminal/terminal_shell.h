#pragma once

#include <memory>

#include "linux/audio/audio_output.h"
#include "linux/gamepad/gamepads.h"
#include "linux/gamepad/pad_key_inbox.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/monotonic_clock.h"
#include "linux/system/run_log.h"
#include "linux/system/run_system.h"
#include "linux/system/stdin_keys.h"
#include "ports/shell.h"
#include "terminal/hold_keys.h"
#include "terminal/terminal.h"
#include "terminal/terminal_display.h"
#include "terminal/terminal_keys.h"
#include "terminal/terminal_sleep.h"

namespace zorb {

// The terminal front end: the picture on the controlling terminal, keys from it (or from
// redirected standard input, one byte each), the gamepads on a thread of their own and the sound
// output. The signals that stop, continue or resize the run, or end it, reach the terminal.
//
// While the terminal is too small, its display holds the run and asks for the keys typed
// meanwhile: Ctrl+C, Esc and E end the run, other keys wait for the game. With redirected input
// the input is read ahead and the terminal watched for those keys.
class TerminalShell final : public Shell, private HoldKeys, private host::SignalHooks {
 public:
  // terminal: taken over already.
  TerminalShell(host::Terminal& terminal, host::MonotonicClock& clock, host::SdlSession& sdl,
                host::RunLog& log);

  Devices devices() override { return {*display_, *keys_, audio_, clock_, flags_}; }
  SystemHooks& system() override { return system_; }

  void start(JoystickPort& joysticks) override;
  void write_report(int cursor_row, int cursor_col, std::string_view text) override;
  void write_console(std::string_view text) override;
  void release(int cursor_row, int cursor_col, bool from_outside) override;
  void begin_ending() noexcept override;
  void shut_down() noexcept override;

 private:
  void check_keys_while_held() override;
  void restore_from_signal() noexcept override;
  void resume_from_signal() noexcept override;
  void repaint_from_signal() noexcept override;
  void take_outstanding_answers() noexcept;

  host::Terminal& terminal_;
  host::MonotonicClock& clock_;
  ConsoleFlags flags_;
  std::unique_ptr<host::TerminalDisplay> display_;
  std::unique_ptr<KeySource> keys_;
  host::TerminalKeys* terminal_keys_ = nullptr;  // keys_, when they come from the terminal
  host::StdinKeys* redirected_keys_ = nullptr;   // keys_, when they come from redirected input
  std::unique_ptr<host::TerminalSleep> sleep_;   // with keys from the terminal
  host::SdlSession& sdl_;
  host::PadKeyInbox pad_keys_;  // the gamepads' presses where the game waits for a key
  host::Gamepads gamepads_;
  host::AudioOutput audio_;
  host::RunSystem system_;
};

}  // namespace zorb
