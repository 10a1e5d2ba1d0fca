/*
 * Puts the window front end together and joins its parts to the game. The constructor checks the
 * video driver, opens the window and picks the event wait and the key source; start() then routes
 * the clock's sleeps through the window loop and lets the loop hold the run. While the player
 * looks away, the loop calls hold_run(), which stops clock, sound and picture together.
 * shut_down() undoes what start() hooked up.
 */
#include "window/window_shell.h"

#include <unistd.h>

#include <cstdlib>
#include <string>

#include "frame/startup_failures.h"
#include "linux/system/standard_streams.h"
#include "window/connection_wait.h"
#include "window/sdl_event_wait.h"
#include "window/video_driver.h"
#include "window/window_keys.h"
#include "window/window_stdin_keys.h"

namespace zorb {

namespace {

constexpr const char* kNoDisplay = "cannot open the window: no display";

// Gives back the SDL table once a usable driver is confirmed, and throws NowhereToShow otherwise.
// It runs before a window is opened, so a refused driver never gets that far.
const host::SdlApi& video(host::SdlSession& sdl, host::RunLog& log) {
  const host::SdlApi* api = sdl.video();
  if (api == nullptr) throw NowhereToShow(kNoDisplay);
  const char* driver = api->get_current_video_driver();
  // The null test comes first, so shows_nowhere() gets a real name; the log line below needs its
  // own fallback for the same reason.
  if (driver == nullptr || host::shows_nowhere(driver, std::getenv("SDL_VIDEODRIVER"))) {
    log.line(std::string("window: refused video driver ") + (driver ? driver : "unnamed") +
             ", which shows nothing");
    throw NowhereToShow(kNoDisplay);
  }
  return *api;
}

std::unique_ptr<host::SdlWindow> open_window(const host::SdlApi& sdl, host::RunLog& log) {
  std::unique_ptr<host::SdlWindow> window = host::SdlWindow::open(sdl, log);
  if (!window) throw StartupFailure();
  return window;
}

// On X11 the loop waits on the connection itself, exactly; elsewhere through SDL's wait.
std::unique_ptr<host::EventWait> make_wait(const host::SdlApi& sdl, const host::SdlWindow& window,
                                           host::MonotonicClock& clock) {
  const int connection = window.connection_fd();
  if (connection < 0) return std::make_unique<host::SdlEventWait>(sdl, clock);
  return std::make_unique<host::ConnectionWait>(sdl, clock, connection);
}

// With redirected input, the WindowStdinKeys constructor also tells the loop to stop keeping the
// keyboard's keys, so the choice made here changes the loop too.
std::unique_ptr<KeySource> make_keys(ConsoleFlags flags, host::WindowLoop& loop,
                                     host::MonotonicClock& clock, host::RunLog& log) {
  if (flags.input_is_console) return std::make_unique<host::WindowKeys>(loop);
  log.line("keys: one byte of standard input each");
  return std::make_unique<host::WindowStdinKeys>(STDIN_FILENO, loop, clock);
}

}  // namespace

// Members are built in the order the header declares them, and later ones use earlier ones: the
// wait needs the window, the loop needs the wait, and the keys need the loop. If video() or
// open_window() throws, the destructor's body does not run.
WindowShell::WindowShell(host::MonotonicClock& clock, host::SdlSession& sdl, host::RunLog& log,
                         ConsoleFlags flags, host::DisplayLossWatch::Lost display_lost,
                         void* context)
    : clock_(clock),
      log_(log),
      flags_(flags),
      sdl_(video(sdl, log)),
      loss_watch_(display_lost != nullptr ? std::optional<host::DisplayLossWatch>(
                                                std::in_place, sdl_, display_lost, context)
                                          : std::nullopt),
      window_(open_window(sdl_, log)),
      display_(*window_, clock),
      gamepads_(sdl, clock),
      wait_(make_wait(sdl_, *window_, clock)),
      loop_(sdl_, *window_, display_, gamepads_, clock, *wait_),
      keys_(make_keys(flags_, loop_, clock, log)),
      audio_(clock, sdl),
      system_(clock, nullptr) {}

WindowShell::~WindowShell() {
  shut_down();
}

// The game thread's sleeps service the window from here on, and its loop the gamepads, which
// need no thread of their own.
void WindowShell::start(JoystickPort& joysticks) {
  gamepads_.attach(joysticks, &loop_);
  // SDL finds a gamepad plugged in only when asked: the wait ends when the device folder changes.
  auto* connection_wait = dynamic_cast<host::ConnectionWait*>(wait_.get());
  // The cast gives null when make_wait() chose SDL's wait, which has no descriptor to add the
  // folder to.
  if (connection_wait != nullptr && gamepads_.device_folder_fd() >= 0) {
    connection_wait->watch(gamepads_.device_folder_fd(),
                           [this] { gamepads_.take_device_folder_changes(); });
  }
  clock_.set_sleep_hook(&loop_);
  loop_.hold_with(this);
}

void WindowShell::hold_run(bool held) {
  log_.line(held ? "window: held while the player looks away" : "window: the run goes on");
  // Letting go reverses the order of holding: the clock stops first and continues last, so it
  // stands for as long as sound and picture are held.
  if (held) {
    clock_.note_stop();
    audio_.hold(true);
    display_.show_held(true);
  } else {
    display_.show_held(false);
    audio_.hold(false);
    clock_.note_continue();
  }
}

void WindowShell::write_console(std::string_view text) {
  if (flags_.output_is_console) {
    display_.write_console_output(text);
  } else {
    display_.stop_updates();
    write_report_output(text);
  }
}

void WindowShell::release(int cursor_row, int cursor_col, bool from_outside) {
  display_.release(cursor_row, cursor_col);
  // A release from outside or redirected input returns at once, without waiting for a key or a
  // click.
  if (!from_outside && flags_.input_is_console) loop_.wait_for_dismissal();
}

// The destructor calls this as well, so it may run twice and each step must bear repeating. The
// clock is only borrowed, so its hook must be cleared before the loop it points to is destroyed.
void WindowShell::shut_down() noexcept {
  loop_.hold_with(nullptr);
  audio_.close();
  clock_.set_sleep_hook(nullptr);
  window_->hide();
}

}  // namespace zorb
