#pragma once

#include <windows.h>

#include <memory>

#include "ports/shell.h"
#include "ports/tone_sink.h"
#include "windows/console/console_display.h"
#include "windows/console/console_modes.h"
#include "windows/gamepad/xinput_pads.h"
#include "windows/system/run_end_watch.h"
#include "windows/system/windows_clock.h"

namespace zorb::windows {

// The Windows console front end: the picture in the console through its virtual-terminal
// sequences, keys from its input records (or from redirected standard input, one byte each),
// the speaker on the sound output it is given, and the XInput pads. Closing the console, logging
// off and shutting down end the run in order; the console's modes, code pages, colours and cursor
// are put back on every way out.
class ConsoleShell final : public Shell {
 public:
  // console_input: the console's input, or nullptr when the keys come from redirected standard
  // input; console_output: the console's screen buffer, taken over already by `modes`.
  ConsoleShell(HANDLE console_input, HANDLE console_output, ConsoleModes& modes,
               WindowsClock& clock, RunEndWatch& watch, ToneSink& tones);
  ~ConsoleShell() override { clock_.set_game_wait_hook({}); }
  ConsoleShell(const ConsoleShell&) = delete;
  ConsoleShell& operator=(const ConsoleShell&) = delete;

  Devices devices() override { return {display_, *keys_, tones_, clock_, flags_}; }
  SystemHooks& system() override { return system_; }

  // The XInput pads post to the game port from here on.
  void start(JoystickPort& joysticks) override;
  void write_report(int cursor_row, int cursor_col, std::string_view text) override;
  void write_console(std::string_view text) override;
  void release(int cursor_row, int cursor_col, bool from_outside) override;
  void shut_down() noexcept override;

 private:
  HANDLE console_output_;
  ConsoleModes& modes_;
  WindowsClock& clock_;
  RunEndWatch& watch_;
  ConsoleFlags flags_;
  ConsoleDisplay display_;
  XInputPads pads_;  // before the keys, which nudge it
  std::unique_ptr<KeySource> keys_;
  ToneSink& tones_;
  SystemHooks system_;
};

}  // namespace zorb::windows
