#include "window/window_loop.h"

#include <chrono>

#include "console/pc_keys.h"
#include "console/program_end.h"
#include "linux/system/termination.h"

namespace zorb::host {

WindowLoop::WindowLoop(const SdlApi& sdl, SdlWindow& window, PixelDisplay& display,
                       Gamepads& gamepads, const Clock& clock, EventWait& wait)
    : sdl_(sdl),
      window_(window),
      display_(display),
      gamepads_(gamepads),
      wait_(wait),
      gamepad_looks_(gamepads),
      waits_(clock, *this) {
  waits_.add(display_);
  waits_.add(gamepad_looks_);
}

void WindowLoop::pump() {
  take_events();
  hold_while_away();
  if (closed_) throw ProgramEnd::exit_code(0);
}

void WindowLoop::take_events() {
  SDL_Event event;
  while (sdl_.poll_event(&event) != 0) handle(event);
  gamepads_.update();
}

// Nothing but the window's events until it is back (or closed, or a signal ends the run): the
// game's thread waits here, its clock standing still, so that the run goes on where it was.
void WindowLoop::hold_while_away() {
  if (hold_ == nullptr || !away() || closed_) return;
  RunHold& hold = *hold_;
  hold.hold_run(true);
  struct GoOn {
    RunHold& hold;
    ~GoOn() { hold.hold_run(false); }
  } go_on{hold};
  while (away() && !closed_) {
    block_until(kNoDeadline);
    take_events();
  }
}

void WindowLoop::take_keys(std::vector<KeyEvent>& out) {
  out.insert(out.end(), kept_.begin(), kept_.end());
  kept_.clear();
}

void WindowLoop::pad_key_pressed() {
  pressed_ = true;
  if (keep_keys_) kept_.push_back(any_key_press());
}

void WindowLoop::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.windowID == window_.id()) handle_window(event.window);
      break;
    case SDL_RENDER_TARGETS_RESET:
    case SDL_RENDER_DEVICE_RESET:
      display_.present_again();  // the texture's pixels may be lost
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
    case SDL_TEXTINPUT:
      handle_key(event);
      break;
    case SDL_MOUSEBUTTONDOWN:
      pressed_ = true;
      break;
    default:
      gamepads_.take_event(event);
      break;
  }
}

void WindowLoop::handle_window(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_CLOSE:
      closed_ = true;
      break;
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      window_.redraw();
      break;
    case SDL_WINDOWEVENT_MINIMIZED:
      minimised_ = true;
      break;
    case SDL_WINDOWEVENT_RESTORED:
    case SDL_WINDOWEVENT_MAXIMIZED:
      minimised_ = false;
      break;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      focused_ = true;
      break;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      focused_ = false;
      keys_.let_go(scratch_);
      if (keep_keys_) kept_.insert(kept_.end(), scratch_.begin(), scratch_.end());
      scratch_.clear();
      break;
    default:
      break;
  }
}

void WindowLoop::handle_key(const SDL_Event& event) {
  if (keys_.take(event, scratch_) == WindowCommand::kToggleFullscreen) window_.toggle_fullscreen();
  for (KeyEvent& key : scratch_) {
    if (key.action == KeyAction::kPress && !key.text.empty()) pressed_ = true;
    if (keep_keys_) kept_.push_back(std::move(key));
  }
  scratch_.clear();
}

void WindowLoop::wait_until(std::int64_t deadline_ns, bool until_key) {
  waits_.wait_until(deadline_ns, [&] { return until_key && !kept_.empty(); });
}

std::int64_t WindowLoop::GamepadLooks::next_due_ns() const {
  const auto within = gamepads_.look_again_within();
  if (!within) return kNoDeadline;
  return last_look_ns_ + std::chrono::nanoseconds(*within).count();
}

// A signal that asked the run to end is seen before the wait begins; one that comes during it
// ends the wait.
void WindowLoop::block_until(std::int64_t deadline_ns) {
  check_termination();
  wait_.block_until(deadline_ns);
}

void WindowLoop::wait_for_dismissal() {
  hold_ = nullptr;  // the run is over: nothing to hold
  kept_.clear();
  pressed_ = false;
  try {
    waits_.wait_until(kNoDeadline, [&] { return pressed_; });
  } catch (const ProgramEnd&) {
    // Closed, or asked to end by a signal: the run is over all the same.
  }
}

}  // namespace zorb::host
