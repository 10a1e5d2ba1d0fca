#pragma once

#include <atomic>
#include <cstdint>
#include <thread>

#include "ports/clock.h"

namespace zorb::host {

// What one thread does while it sleeps instead of only sleeping: a window's event loop, which
// must service its events, blink and present on the main thread also while the game waits.
class SleepHook {
 public:
  virtual ~SleepHook() = default;
  // Returns at the deadline on the program's clock, or ends the run by throwing ProgramEnd.
  virtual void sleep_until(std::int64_t deadline_ns) = 0;
};

// The program's time: CLOCK_MONOTONIC less the time the process spent stopped (Ctrl+Z) or the run
// was held (a window the player looked away from), so that music and the frame pace go on where
// they were afterwards. While stopped it stands still.
class MonotonicClock final : public Clock {
 public:
  std::int64_t now_ns() const override;
  // Sleeps with absolute deadlines; a signal that asks the run to end ends the sleep with
  // ProgramEnd, any other signal only re-arms it.
  void sleep_until(std::int64_t deadline_ns) override;
  // The sleep itself, never through the hook: for the hook's own short waits.
  void sleep_plainly_until(std::int64_t deadline_ns);

  // From now on the calling thread's sleeps go through the hook (nullptr: plain sleeps again);
  // every other thread (the sound engine's) keeps sleeping plainly.
  void set_sleep_hook(SleepHook* hook);

  // Async-signal-safe: the raw clock reading at which the process stops (or the run is held),
  // and the moment it goes on again. The time between is left out of the program's time. Stops
  // nest: a job stopped while its window holds the run goes on at the last continue.
  void note_stop() noexcept;
  void note_continue() noexcept;
  bool stopped() const noexcept { return stops_.load(std::memory_order_acquire) > 0; }

  static std::int64_t raw_now_ns() noexcept;

 private:
  static constexpr std::int64_t kGoing = INT64_MIN;

  std::atomic<std::int64_t> stopped_total_ns_{0};
  std::atomic<std::int64_t> stopped_at_ns_{0};
  std::atomic<std::int64_t> stood_at_ns_{kGoing};  // the program's time while stopped
  std::atomic<int> stops_{0};
  std::atomic<SleepHook*> hook_{nullptr};
  std::atomic<std::thread::id> hooked_thread_{};
};

}  // namespace zorb::host
