#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <thread>

#include "ports/clock.h"

namespace zorb::windows {

// The program's time on Windows: the performance counter, and sleeps on a high-resolution
// waitable timer with absolute deadlines (the system's default timer granularity of 15.6 ms
// would stretch the frame pace). The game thread's sleeps also end, with the run, when the
// console is closed or the session ends (RunEndWatch).
class WindowsClock final : public Clock {
 public:
  WindowsClock();
  ~WindowsClock() override;
  WindowsClock(const WindowsClock&) = delete;
  WindowsClock& operator=(const WindowsClock&) = delete;

  std::int64_t now_ns() const override;
  // On the thread that made the clock, a run that is asked to end ends the sleep with ProgramEnd.
  void sleep_until(std::int64_t deadline_ns) override;

  // Signalled when the run is asked to end from outside; nullptr for none.
  void watch_for_end(HANDLE end_requested) { end_requested_ = end_requested; }
  // Called as each of the game thread's sleeps begins (the gamepads' nudge); empty for none.
  void set_game_wait_hook(std::function<void()> hook) { game_wait_hook_ = std::move(hook); }

 private:
  std::int64_t ticks_per_second_;
  HANDLE timer_;
  HANDLE end_requested_ = nullptr;
  std::thread::id game_thread_;
  std::function<void()> game_wait_hook_;
};

}  // namespace zorb::windows
