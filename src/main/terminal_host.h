#pragma once

#include <memory>

#include "console/display.h"
#include "host/gamepad/gamepads.h"
#include "host/sdl/sdl_session.h"
#include "host/system/monotonic_clock.h"
#include "host/system/run_log.h"
#include "host/terminal/terminal.h"
#include "host/terminal/terminal_display.h"
#include "host/terminal/terminal_sleep.h"
#include "main/console_host.h"

namespace zorb {

// The terminal front end: the picture on the controlling terminal, keys from it (or from
// redirected standard input, one byte each) and the gamepads on a thread of their own. Without a
// terminal nothing is shown and the keys come from standard input.
class TerminalHost final : public ConsoleHost {
 public:
  // terminal: taken over already, or nullptr when the process has none.
  TerminalHost(host::Terminal* terminal, host::MonotonicClock& clock, host::SdlSession& sdl,
               host::RunLog& log);

  Display& display() override;
  KeySource& keys() override { return *keys_; }
  JoystickPort& joystick() override { return gamepads_; }
  ConsoleFlags flags() const override { return flags_; }

  void start(InputDevices& input) override;
  void write_report(const TextScreen& screen, std::string_view text) override;
  void write_console(std::string_view text) override;
  void release(const TextScreen& screen, bool from_outside) override;
  void begin_ending() noexcept override;
  void shut_down() noexcept override;

  void restore_from_signal() noexcept override;
  void resume_from_signal() noexcept override;
  void repaint_from_signal() noexcept override;

 private:
  host::Terminal* terminal_;
  host::MonotonicClock& clock_;
  ConsoleFlags flags_;
  std::unique_ptr<host::TerminalDisplay> terminal_display_;
  NullDisplay null_display_;
  std::unique_ptr<KeySource> keys_;
  std::unique_ptr<host::TerminalSleep> sleep_;  // with keys from the terminal
  host::SdlSession& sdl_;
  host::Gamepads gamepads_;
};

}  // namespace zorb
