// The event loop port: what a front end that owns an event loop (a window, a page) does for the
// waits of the game thread, and the work it has done at times on the clock.
#pragma once

#include <cstdint>

#include "ports/clock.h"

namespace zorb {

// The front end's side of every wait: its events and how it blocks for them.
class EventHooks {
 public:
  virtual ~EventHooks() = default;
  // Takes in the events that have come, without waiting. May end the run (ProgramEnd), as
  // closing the window does.
  virtual void pump() = 0;
  // Waits until an event may have come or the deadline on the program's clock (kNoDeadline:
  // none), whichever is first. May return sooner: the wait looks at everything again and blocks
  // for the rest.
  virtual void block_until(std::int64_t deadline_ns) = 0;
};

// Work that falls due at times on the program's clock: a blink phase, a look at the gamepads.
class TimedWork {
 public:
  virtual ~TimedWork() = default;
  // Does what has come due by now_ns; called at every look, due or not.
  virtual void tick(std::int64_t now_ns) = 0;
  // When tick() next has something to do; kNoDeadline while nothing is to come.
  virtual std::int64_t next_due_ns() const = 0;
};

}  // namespace zorb
