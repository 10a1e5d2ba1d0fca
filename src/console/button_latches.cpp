/*
 * Sets latches from two sides, held buttons once a new tick has passed and presses at once, and
 * ignores both until start_sampling has run.
 */
#include "console/button_latches.h"

#include "ports/clock.h"

namespace zorb {

void ButtonLatches::start_sampling(std::int64_t now_ns) {
  if (sampling()) return;
  started_ns_ = now_ns;
  ticks_seen_ = 0;
  // Stored last, so that a thread reading true through sampling() also sees both fields above set.
  sampling_.store(true, std::memory_order_release);
}

void ButtonLatches::sample(std::int64_t now_ns, unsigned held) {
  if (!sampling()) return;
  const std::int64_t ticks = ticks_in(now_ns - started_ns_);
  // A second look within the same tick latches nothing; several missed ticks count as one look.
  if (ticks <= ticks_seen_) return;
  ticks_seen_ = ticks;
  for (int button = 0; button < kButtons; ++button) {
    auto& latch = latches_[static_cast<std::size_t>(button)];
    if (!latch.load() && (held & (1u << button)) != 0) latch.store(true);
  }
}

void ButtonLatches::press(int button) {
  if (sampling()) latches_[static_cast<std::size_t>(button)].store(true);
}

std::int64_t ButtonLatches::ticks_in(std::int64_t elapsed_ns) {
  if (elapsed_ns <= 0) return 0;
  // elapsed * kTimerHz / (kTickClocks * 1e9), split so that no product leaves 64 bits.
  const std::int64_t seconds = elapsed_ns / kNanosPerSecond;
  const std::int64_t rest_ns = elapsed_ns % kNanosPerSecond;
  const std::int64_t clocks = seconds * kTimerHz;
  const std::int64_t whole = clocks / kTickClocks;
  // At 1.05 s, whole is 18 with 13,534 clocks left; together with the 50 ms rest they make one
  // more tick, so 19.
  const std::int64_t part = (clocks % kTickClocks) * kNanosPerSecond + rest_ns * kTimerHz;
  return whole + part / (kTickClocks * kNanosPerSecond);
}

}  // namespace zorb
