#pragma once

#include <windows.h>

#include <memory>

#include "pixels/pixel_display.h"
#include "ports/shell.h"
#include "ports/tone_sink.h"
#include "windows/gamepad/xinput_pads.h"
#include "windows/system/windows_clock.h"
#include "windows/window/dib_canvas.h"
#include "windows/window/win32_window.h"
#include "windows/window/window_keys.h"
#include "windows/window/window_loop.h"

namespace zorb::windows {

// The Windows window front end: the PC's colour text mode in a window of its own, the keys from
// its keyboard (or from standard input redirected to a file or a pipe, one byte each), the
// speaker on the sound output it is given, and the XInput pads; every wait of the game thread
// services the window. The window is the console: the fatal report is drawn in it, unless
// standard output is a file or a pipe. After the orderly end the last picture stays until a key,
// a click or closing the window; a run ended from outside ends at once.
class WindowShell final : public Shell {
 public:
  // Opens the window; throws StartupFailure when it cannot be made. end_requested: signalled when
  // the run is asked to end from outside (RunEndWatch), or nullptr.
  WindowShell(WindowsClock& clock, HANDLE end_requested, ToneSink& tones);
  ~WindowShell() override;
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  Devices devices() override { return {display_, *keys_, tones_, clock_, flags_}; }
  SystemHooks& system() override { return system_; }

  void start(JoystickPort& joysticks) override;
  void write_console(std::string_view text) override;
  void release(int cursor_row, int cursor_col, bool from_outside) override;
  void shut_down() noexcept override;

 private:
  WindowsClock& clock_;
  ConsoleFlags flags_;
  DibCanvas canvas_;
  host::PixelDisplay display_;
  XInputPads pads_;  // before the loop, whose waits nudge it
  WindowLoop loop_;
  Win32Window window_;
  std::unique_ptr<KeySource> keys_;
  ToneSink& tones_;
  SystemHooks system_;
};

}  // namespace zorb::windows
