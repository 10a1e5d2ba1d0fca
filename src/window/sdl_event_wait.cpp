#include "window/sdl_event_wait.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace zorb::host {

namespace {

// SDL's wait may end up to a millisecond late: this much before a deadline is slept exactly.
constexpr std::int64_t kExactStretchNs = 2 * kNanosPerMilli;

}  // namespace

void SdlEventWait::block_until(std::int64_t deadline_ns) {
  const std::int64_t now = clock_.now_ns();
  const std::int64_t wake = std::min(deadline_ns, now + kLongestWaitNs);
  const std::int64_t left = wake - now;
  // With a joystick connected SDL's wait would look every millisecond: the loop's own gamepad
  // period is slept on the clock then.
  if (left <= kExactStretchNs || sdl_.num_joysticks() > 0) {
    // While the run is held its clock stands still: the time is slept as it is.
    if (clock_.stopped()) {
      std::this_thread::sleep_for(std::chrono::nanoseconds(left));
    } else {
      clock_.sleep_plainly_until(wake);
    }
    return;
  }
  sdl_.wait_event_timeout(nullptr, static_cast<int>((left - kExactStretchNs) / kNanosPerMilli));
}

}  // namespace zorb::host
