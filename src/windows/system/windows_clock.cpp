/*
 * Turns the performance counter into nanoseconds and sleeps to absolute deadlines on that same
 * scale. A sleep is a loop that measures the time left, arms the timer for it and waits, so waking
 * early only costs another round. The thread that constructs the clock is the game thread: its
 * sleeps alone run the wait hook, go to a sleep hook or end on the end request.
 */
#include "windows/system/windows_clock.h"

#include <array>

#include "windows/system/run_end_watch.h"

namespace zorb::windows {

namespace {

// Not in every mingw-w64 header yet: a timer of the finer resolution (Windows 10 1803 on).
constexpr DWORD kHighResolutionTimer = 0x00000002;

}  // namespace

HANDLE make_fine_timer() {
  HANDLE timer = CreateWaitableTimerExW(nullptr, nullptr, kHighResolutionTimer, TIMER_ALL_ACCESS);
  if (timer == nullptr) timer = CreateWaitableTimerExW(nullptr, nullptr, 0, TIMER_ALL_ACCESS);
  return timer;
}

WindowsClock::WindowsClock() : timer_(make_fine_timer()), game_thread_(std::this_thread::get_id()) {
  LARGE_INTEGER frequency;
  QueryPerformanceFrequency(&frequency);
  ticks_per_second_ = frequency.QuadPart;
}

WindowsClock::~WindowsClock() {
  if (timer_ != nullptr) CloseHandle(timer_);
}

std::int64_t WindowsClock::now_ns() const {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  // Seconds and remainder are scaled apart, since the whole counter times a billion would soon
  // overflow 64 bits. At 10,000,000 ticks a second, 25,000,001 ticks are 2 s and 5,000,001 ticks:
  // 2,500,000,100 ns.
  const std::int64_t whole = counter.QuadPart / ticks_per_second_;
  const std::int64_t part = counter.QuadPart % ticks_per_second_;
  return whole * kNanosPerSecond + part * kNanosPerSecond / ticks_per_second_;
}

void WindowsClock::sleep_until(std::int64_t deadline_ns) {
  const bool on_game_thread = std::this_thread::get_id() == game_thread_;
  if (on_game_thread && game_wait_hook_) game_wait_hook_();
  if (hook_ != nullptr && on_game_thread) {
    hook_->sleep_until(deadline_ns);
    return;
  }
  const bool watched = end_requested_ != nullptr && on_game_thread;
  for (;;) {
    if (watched) throw_if_end_requested(end_requested_);
    const std::int64_t left_ns = deadline_ns - now_ns();
    if (left_ns <= 0) return;
    // A relative due time, in units of 100 ns, negative.
    LARGE_INTEGER due;
    // Rounded up so the timer is not set short of the deadline: 250 ns left gives -3.
    due.QuadPart = -((left_ns + 99) / 100);
    if (timer_ == nullptr || SetWaitableTimer(timer_, &due, 0, nullptr, nullptr, FALSE) == 0) {
      Sleep(static_cast<DWORD>(left_ns / kNanosPerMilli + 1));
      continue;
    }
    const std::array<HANDLE, 2> handles{timer_, end_requested_};
    WaitForMultipleObjects(watched ? 2 : 1, handles.data(), FALSE, INFINITE);
  }
}

}  // namespace zorb::windows
