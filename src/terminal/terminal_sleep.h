#pragma once

#include "linux/system/monotonic_clock.h"
#include "terminal/terminal_keys.h"

namespace zorb::host {

// The game thread's sleeps while keys come from the terminal (a tune's wait, the frame pace, the
// intro's steps): they also watch the terminal and take in what it sends the moment it arrives,
// so that the key decoder times an Esc and the letter after it by when each came, not by when
// the game next looked.
class TerminalSleep final : public SleepHook {
 public:
  TerminalSleep(TerminalKeys& keys, MonotonicClock& clock) : keys_(keys), clock_(clock) {}

  void sleep_until(std::int64_t deadline_ns) override;

 private:
  TerminalKeys& keys_;
  MonotonicClock& clock_;
};

}  // namespace zorb::host
