#pragma once

#include <cstdint>

#include "ports/clock.h"

namespace zorb::host {

// How the window's loop blocks between two looks at its events: until the window system (or
// another source the loop serves) may have something for it, or until a deadline on the
// program's clock. The loop looks at everything again after each return, so an early return
// costs only a look; a late one delays what the player sees.
class EventWait {
 public:
  virtual ~EventWait() = default;
  // Returns when an event may have come, at the deadline (kNoDeadline: none), or when a signal
  // interrupts the wait.
  virtual void block_until(std::int64_t deadline_ns) = 0;
};

}  // namespace zorb::host
