#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <thread>

#include "ports/clock.h"

namespace zorb::windows {

// Where the game thread's sleeps go while a front end services its events during them.
class SleepHook {
 public:
  virtual ~SleepHook() = default;
  // Returns at the deadline on the program's clock, or ends the run by throwing ProgramEnd.
  virtual void sleep_until(std::int64_t deadline_ns) = 0;
};

// A waitable timer of the finer resolution where the system has one; nullptr when none can be
// made.
HANDLE make_fine_timer();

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
  // The game thread's sleeps go to the hook from now on; nullptr: back to the timer.
  void set_sleep_hook(SleepHook* hook) { hook_ = hook; }
  // Called as each of the game thread's sleeps begins (the gamepads' nudge); empty for none.
  void set_game_wait_hook(std::function<void()> hook) { game_wait_hook_ = std::move(hook); }

 private:
  std::int64_t ticks_per_second_;
  HANDLE timer_;
  HANDLE end_requested_ = nullptr;
  SleepHook* hook_ = nullptr;
  std::thread::id game_thread_;
  std::function<void()> game_wait_hook_;
};

}  // namespace zorb::windows
