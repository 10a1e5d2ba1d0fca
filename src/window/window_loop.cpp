#include "window/window_loop.h"

#include <algorithm>

#include "console/program_end.h"
#include "linux/system/termination.h"

namespace zorb::host {

void WindowLoop::pump() {
  SDL_Event event;
  while (sdl_.poll_event(&event) != 0) handle(event);
  gamepads_.update();
  if (closed_) throw ProgramEnd::exit_code(0);
}

void WindowLoop::take_keys(std::vector<KeyEvent>& out) {
  out.insert(out.end(), kept_.begin(), kept_.end());
  kept_.clear();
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
    case SDL_WINDOWEVENT_FOCUS_LOST:
      keys_.let_go(scratch_);
      if (keep_keys_) kept_.insert(kept_.end(), scratch_.begin(), scratch_.end());
      scratch_.clear();
      break;
    default:
      break;
  }
}

void WindowLoop::handle_key(const SDL_Event& event) {
  if (event.type == SDL_KEYDOWN && event.key.repeat == 0 &&
      window_command_of(event.key) == WindowCommand::kToggleFullscreen) {
    window_.toggle_fullscreen();
  }
  keys_.take(event, scratch_);
  for (KeyEvent& key : scratch_) {
    if (key.action == KeyAction::kPress && !key.text.empty()) pressed_ = true;
    if (keep_keys_) kept_.push_back(std::move(key));
  }
  scratch_.clear();
}

void WindowLoop::wait_until(std::int64_t deadline_ns, Until until) {
  for (;;) {
    display_.tick(clock_.now_ns());
    // Right before the wait: what a picture shown meanwhile had the window system say is taken
    // in too, so the wait cannot miss it.
    pump();
    check_termination();
    if (done(until)) return;
    const std::int64_t now = clock_.now_ns();
    if (deadline_ns != kNoDeadline && now >= deadline_ns) return;
    wait_.block_until(next_wake_ns(now, deadline_ns));
  }
}

bool WindowLoop::done(Until until) const {
  switch (until) {
    case Until::kKey:
      return !kept_.empty();
    case Until::kPress:
      return pressed_;
    case Until::kDeadline:
      break;
  }
  return false;
}

std::int64_t WindowLoop::next_wake_ns(std::int64_t now_ns, std::int64_t deadline_ns) const {
  std::int64_t wake = display_.next_due_ns();
  if (const auto within = gamepads_.look_again_within()) {
    wake = std::min(wake, now_ns + std::chrono::nanoseconds(*within).count());
  }
  if (deadline_ns != kNoDeadline) wake = std::min(wake, deadline_ns);
  return wake == PixelDisplay::kNever ? kNoDeadline : wake;
}

void WindowLoop::wait_for_dismissal() {
  kept_.clear();
  pressed_ = false;
  try {
    wait_until(kNoDeadline, Until::kPress);
  } catch (const ProgramEnd&) {
    // Closed, or asked to end by a signal: the run is over all the same.
  }
}

}  // namespace zorb::host
