#pragma once

#include "linux/system/monotonic_clock.h"
#include "ports/system_hooks.h"

namespace zorb::host {

// What a device does when a signal comes, from the signal handler, so async-signal-safe: after a
// crash, before a stop or at a second request to end, its own modes again at once; after the
// stop, taken over again; after a resize or a stop, repainted.
class SignalHooks {
 public:
  virtual ~SignalHooks() = default;
  virtual void restore_from_signal() noexcept = 0;
  virtual void resume_from_signal() noexcept = 0;
  virtual void repaint_from_signal() noexcept = 0;
};

// The Linux system around a run, on the game thread: waits that end on their deadlines rather
// than up to 50 us later (so that music returns and the pace stay exact), and the program's
// signal handlers (linux/system/signal_handlers.h) from the run's start to its end, which leave
// the stopped time out of the clock and tell the device, when there is one to tell.
class RunSystem final : public SystemHooks {
 public:
  RunSystem(MonotonicClock& clock, SignalHooks* device) : clock_(clock), device_(device) {}

  void enter_run() override;
  void leave_run() noexcept override;

 private:
  MonotonicClock& clock_;
  SignalHooks* device_;
};

}  // namespace zorb::host
