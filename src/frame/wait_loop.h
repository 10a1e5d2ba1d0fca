#pragma once

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "ports/clock.h"
#include "ports/event_loop.h"

namespace zorb {

// The waits of the game thread for a front end that owns an event loop (the window, the page):
// every sleep of its clock and every key wait come here. Each look takes in the events that have
// come and does the timed work that is due; then, unless the wait is over, the loop blocks once,
// until the next thing it has to do (the deadline, the earliest timed work) or an event, so an
// idle game wakes only for what it shows. A wait never ends before its deadline.
class WaitLoop {
 public:
  static constexpr std::size_t kMostTimedWork = 4;

  WaitLoop(const Clock& clock, EventHooks& events) : clock_(clock), events_(events) {}

  // Done at every look from now on; lives as long as the loop.
  void add(TimedWork& work);

  // Waits until the deadline (kNoDeadline: none) or until `done()` holds after a look.
  template <typename Done>
  void wait_until(std::int64_t deadline_ns, Done&& done) {
    for (;;) {
      const std::int64_t now_ns = look();
      if (done() || now_ns >= deadline_ns) return;
      events_.block_until(next_wake_ns(deadline_ns));
    }
  }
  void wait_until(std::int64_t deadline_ns) {
    wait_until(deadline_ns, [] { return false; });
  }

 private:
  std::int64_t look();
  std::int64_t next_wake_ns(std::int64_t deadline_ns) const;

  const Clock& clock_;
  EventHooks& events_;
  std::array<TimedWork*, kMostTimedWork> work_{};
  std::size_t work_count_ = 0;
};

}  // namespace zorb
