// The clock port: the one time line of the run.
#pragma once

#include <cstdint>
#include <limits>

namespace zorb {

// The program's time line in nanoseconds. Every pause, pace and sound deadline is measured on
// it, so tests can step time instead of sleeping. The real one runs on CLOCK_MONOTONIC and leaves
// out the time the process spent stopped.
class Clock {
 public:
  virtual ~Clock() = default;
  virtual std::int64_t now_ns() const = 0;
  // Returns at or soon after the deadline; at once when it has passed.
  virtual void sleep_until(std::int64_t deadline_ns) = 0;
};

inline constexpr std::int64_t kNanosPerMilli = 1'000'000;
inline constexpr std::int64_t kNanosPerSecond = 1'000'000'000;

// The deadline of a wait that only an event ends, and the time of work that is never due: later
// than any time on the clock, so the earliest of several deadlines is their minimum.
inline constexpr std::int64_t kNoDeadline = std::numeric_limits<std::int64_t>::max();

}  // namespace zorb
