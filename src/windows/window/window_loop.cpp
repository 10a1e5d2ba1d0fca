/*
 * Runs the window's messages on the thread that waits for them and collects the keys they give.
 * pump() dispatches what is queued; the window procedure calls back into take(), which stores keys
 * in kept_ and notes a press or a close request in flags. take_keys() empties that store, and the
 * waits test the same store and flags to see whether they are done.
 */
#include "windows/window/window_loop.h"

#include <array>

#include "console/program_end.h"
#include "windows/system/run_end_watch.h"

namespace zorb::windows {

WindowLoop::WindowLoop(host::PixelDisplay& display, const Clock& clock, HANDLE end_requested)
    : clock_(clock),
      end_requested_(end_requested),
      timer_(make_fine_timer()),
      waits_(clock, *this) {
  waits_.add(display);
}

WindowLoop::~WindowLoop() {
  if (timer_ != nullptr) CloseHandle(timer_);
}

void WindowLoop::pump() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE) != 0) {
    // Posts the character message for a key message, which this same loop then picks up.
    TranslateMessage(&message);
    DispatchMessageW(&message);
  }
  // take() only sets the flag, because it runs inside the window procedure; the exception is
  // thrown here, once dispatching is over and no system callback is on the stack.
  if (closed_) throw ProgramEnd::exit_code(0);
  if (end_requested_ != nullptr) throw_if_end_requested(end_requested_);
}

void WindowLoop::take_keys(std::vector<KeyEvent>& out) {
  out.insert(out.end(), kept_.begin(), kept_.end());
  kept_.clear();
}

bool WindowLoop::take(UINT message, WPARAM wparam, LPARAM lparam) {
  switch (message) {
    case WM_CLOSE:
      closed_ = true;
      // Taking the message keeps the default handling from destroying the window, which is left to
      // its owner.
      return true;
    case WM_KILLFOCUS:
      // No releases arrive once the focus is gone, so held keys are released now, or the game
      // would see them as held on.
      keys_.let_go(scratch_);
      keep(scratch_);
      return false;
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
      pressed_ = true;
      return false;
    case WM_SYSKEYDOWN:
      // Alt+F4 closes the window, as the system does it.
      if (wparam == VK_F4 && (held_modifiers() & key_modifier::kAlt) != 0) return false;
      take_key(message, wparam, lparam);
      return true;
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_SYSKEYUP:
    case WM_CHAR:
    case WM_SYSCHAR:
      // The system's own use of Alt and F10 (the window menu) is not the game's.
      take_key(message, wparam, lparam);
      return true;
    default:
      return false;
  }
}

void WindowLoop::take_key(UINT message, WPARAM wparam, LPARAM lparam) {
  const FrontEndCommand command = keys_.take(message, wparam, lparam, held_modifiers(), scratch_);
  if (command == FrontEndCommand::kToggleFullscreen && window_ != nullptr) {
    window_->toggle_fullscreen();
  }
  keep(scratch_);
}

void WindowLoop::keep(std::vector<KeyEvent>& keys) {
  for (KeyEvent& key : keys) {
    // Only a first press with text counts, not a repeat or a release, so a key still held down
    // cannot dismiss a wait. This is noted even when keys are not being kept.
    if (key.action == KeyAction::kPress && !key.text.empty()) pressed_ = true;
    if (keep_keys_) kept_.push_back(std::move(key));
  }
  keys.clear();
}

void WindowLoop::wait_until(std::int64_t deadline_ns, bool until_key) {
  waits_.wait_until(deadline_ns, [&] { return until_key && !kept_.empty(); });
}

// One wait on the thread's messages, the fine timer, the request to end and the handle watched,
// whichever comes first.
void WindowLoop::block_until(std::int64_t deadline_ns) {
  if (wait_hook_) wait_hook_();
  // Only handles that exist are packed in from the front, as a null one would make the wait fail.
  std::array<HANDLE, 3> handles{};
  DWORD count = 0;
  if (end_requested_ != nullptr) handles[count++] = end_requested_;
  if (watched_ != nullptr) handles[count++] = watched_;
  DWORD timeout = INFINITE;
  if (deadline_ns != kNoDeadline) {
    const std::int64_t left_ns = deadline_ns - clock_.now_ns();
    if (left_ns <= 0) return;
    LARGE_INTEGER due;
    due.QuadPart = -((left_ns + 99) / 100);  // relative, in units of 100 ns
    if (timer_ != nullptr && SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) != 0) {
      handles[count++] = timer_;
    } else {
      // Without a timer the wait's own timeout stands in, in whole milliseconds; the one added
      // covers the fraction cut off, so 2.5 ms left waits 3.
      timeout = static_cast<DWORD>(left_ns / kNanosPerMilli + 1);
    }
  }
  // MWMO_INPUTAVAILABLE returns also for input that was already in the queue and seen before;
  // without it such a message could lie there while this blocks.
  MsgWaitForMultipleObjectsEx(count, handles.data(), timeout, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void WindowLoop::wait_for(const std::function<bool()>& done) {
  waits_.wait_until(kNoDeadline, done);
}

void WindowLoop::wait_for_dismissal() {
  // Earlier keys and presses are forgotten first, so that only a new press ends the wait.
  kept_.clear();
  pressed_ = false;
  try {
    waits_.wait_until(kNoDeadline, [&] { return pressed_; });
  } catch (const ProgramEnd&) {
    // Closed, or asked to end from outside: the run is over all the same.
  }
}

}  // namespace zorb::windows
