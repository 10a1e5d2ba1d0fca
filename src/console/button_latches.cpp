#include "console/button_latches.h"

#include "ports/clock.h"

namespace zorb {

void ButtonLatches::start_sampling(std::int64_t now_ns) {
  if (sampling_) return;
  sampling_ = true;
  started_ns_ = now_ns;
  ticks_seen_ = 0;
  port_.take_presses();  // made before the sampling began
}

void ButtonLatches::sample(std::int64_t now_ns, unsigned also_held) {
  if (!sampling_) return;
  latch_presses(port_.take_presses());
  const std::int64_t ticks = ticks_in(now_ns - started_ns_);
  if (ticks <= ticks_seen_) return;
  ticks_seen_ = ticks;
  for (int button = 0; button < kButtons; ++button) {
    auto& latch = latches_[static_cast<std::size_t>(button)];
    const bool held = (also_held & (1u << button)) != 0 || port_.button_held(button);
    if (!latch.load() && held) latch.store(true);
  }
}

void ButtonLatches::press(int button) {
  if (sampling_) latches_[static_cast<std::size_t>(button)].store(true);
}

void ButtonLatches::latch_presses(unsigned presses) {
  for (int button = 0; button < kButtons; ++button) {
    if (presses & (1u << button)) latches_[static_cast<std::size_t>(button)].store(true);
  }
}

std::int64_t ButtonLatches::ticks_in(std::int64_t elapsed_ns) {
  if (elapsed_ns <= 0) return 0;
  // elapsed * kTimerHz / (kTickClocks * 1e9), split so that no product leaves 64 bits.
  const std::int64_t seconds = elapsed_ns / kNanosPerSecond;
  const std::int64_t rest_ns = elapsed_ns % kNanosPerSecond;
  const std::int64_t clocks = seconds * kTimerHz;
  const std::int64_t whole = clocks / kTickClocks;
  const std::int64_t part = (clocks % kTickClocks) * kNanosPerSecond + rest_ns * kTimerHz;
  return whole + part / (kTickClocks * kNanosPerSecond);
}

}  // namespace zorb
