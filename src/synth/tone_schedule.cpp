/*
 * Keeps pending changes in a ring, edited at the newest end and popped at the oldest.
 */
#include "synth/tone_schedule.h"

namespace zorb::host {

bool ToneSchedule::add(Change change) noexcept {
  // Checked before the capacity, so a replacement succeeds even when full.
  if (size_ > 0 && last().at_ns == change.at_ns) {
    last() = change;
    return true;
  }
  if (size_ == kCapacity) return false;
  ++size_;
  last() = change;
  return true;
}

bool ToneSchedule::silence_from(std::int64_t at_ns) noexcept {
  while (size_ > 0 && last().at_ns >= at_ns) --size_;
  return add(Change{at_ns, 0});
}

void ToneSchedule::pop_front() noexcept {
  head_ = (head_ + 1) % kCapacity;
  --size_;
}

}  // namespace zorb::host
