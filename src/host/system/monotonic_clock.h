#pragma once

#include <atomic>
#include <cstdint>

#include "console/clock.h"

namespace zorb::host {

// The program's time: CLOCK_MONOTONIC less the time the process spent stopped (Ctrl+Z), so that
// music and the frame pace go on where they were after the job is continued.
class MonotonicClock final : public Clock {
 public:
  std::int64_t now_ns() const override;
  // Sleeps with absolute deadlines; a signal that asks the run to end ends the sleep with
  // ProgramEnd, any other signal only re-arms it.
  void sleep_until(std::int64_t deadline_ns) override;

  // Async-signal-safe: the raw clock reading at which the process stops, and the moment it goes
  // on again. The time between is left out of the program's time.
  void note_stop() noexcept;
  void note_continue() noexcept;

  static std::int64_t raw_now_ns() noexcept;

 private:
  std::atomic<std::int64_t> stopped_total_ns_{0};
  std::atomic<std::int64_t> stopped_at_ns_{0};
};

}  // namespace zorb::host
