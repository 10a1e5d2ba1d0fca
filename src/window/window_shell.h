#pragma once

#include <memory>
#include <optional>

#include "linux/audio/audio_output.h"
#include "linux/gamepad/gamepads.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/console_streams.h"
#include "linux/system/monotonic_clock.h"
#include "linux/system/run_log.h"
#include "linux/system/run_system.h"
#include "pixels/pixel_display.h"
#include "ports/shell.h"
#include "window/display_loss.h"
#include "window/event_wait.h"
#include "window/sdl_window.h"
#include "window/window_loop.h"

namespace zorb {

// The window front end: the PC's colour text mode in a window of its own, the keys from its
// keyboard (or from standard input redirected to a file or a pipe, one byte each), the gamepads
// driven by its event loop on the main thread, where every wait of the game services the window.
// The window is the console: the fatal report is drawn in it, unless standard output is a file or
// a pipe. After the orderly end the last picture stays until a key, a click or closing the
// window, which a player expects of a game that showed its last screen; keys from redirected
// input and a signal end it at once. While the window is minimised or has lost the keyboard, the
// run holds: nothing advances, the sound stops, "Paused" shows over the picture, and the run goes
// on where it was when the window is back.
class WindowShell final : public Shell, private host::WindowLoop::RunHold {
 public:
  // Opens the window; throws NowhereToShow when no display answers (SDL found none but its
  // offscreen or dummy driver, which SDL_VIDEODRIVER did not ask for) and StartupFailure
  // when the window cannot be made. The flags are those
  // of the process's standard streams but in tests.
  // display_lost: called, when the display goes away, to end the process (with
  // host::kDisplayGoneExitCode); it must not return.
  WindowShell(host::MonotonicClock& clock, host::SdlSession& sdl, host::RunLog& log,
              ConsoleFlags flags = decide_window_console_flags(),
              host::DisplayLossWatch::Lost display_lost = nullptr, void* context = nullptr);
  ~WindowShell() override;
  WindowShell(const WindowShell&) = delete;
  WindowShell& operator=(const WindowShell&) = delete;

  Devices devices() override { return {display_, *keys_, audio_, clock_, flags_}; }
  SystemHooks& system() override { return system_; }

  void start(JoystickPort& joysticks) override;
  void write_console(std::string_view text) override;
  void release(int cursor_row, int cursor_col, bool from_outside) override;
  void shut_down() noexcept override;

  // What the window shows, and SDL's number for it, for tests.
  const Picture& shown() const { return display_.picture(); }
  Uint32 window_id() const { return window_->id(); }

 private:
  // The run holds as a stopped job does: the clock stands, the sound stands, and "Paused" shows.
  void hold_run(bool held) override;

  host::MonotonicClock& clock_;
  host::RunLog& log_;
  ConsoleFlags flags_;
  const host::SdlApi& sdl_;
  std::optional<host::DisplayLossWatch> loss_watch_;
  std::unique_ptr<host::SdlWindow> window_;
  host::PixelDisplay display_;
  host::Gamepads gamepads_;
  std::unique_ptr<host::EventWait> wait_;
  host::WindowLoop loop_;
  std::unique_ptr<KeySource> keys_;
  host::AudioOutput audio_;
  host::RunSystem system_;
};

}  // namespace zorb
