#pragma once

#include <cstdint>

#include "linux/sdl/sdl_api.h"
#include "linux/system/monotonic_clock.h"
#include "window/event_wait.h"

namespace zorb::host {

// The wait for a window system whose connection the program cannot reach (any but X11): SDL's
// own wait for an event, which counts whole milliseconds and goes on through signals, so it is
// ended in time for the deadline and at least every kLongestWaitNs, and the last stretch before
// a deadline is slept on the clock, which is exact.
class SdlEventWait final : public EventWait {
 public:
  // A signal that asks the run to end, and a gamepad plugged in while nothing happens, are seen
  // within this.
  static constexpr std::int64_t kLongestWaitNs = 250 * kNanosPerMilli;

  SdlEventWait(const SdlApi& sdl, MonotonicClock& clock) : sdl_(sdl), clock_(clock) {}

  void block_until(std::int64_t deadline_ns) override;

 private:
  const SdlApi& sdl_;
  MonotonicClock& clock_;
};

}  // namespace zorb::host
