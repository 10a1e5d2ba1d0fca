#pragma once

#include <atomic>
#include <cstdint>

#include "synth/spsc_ring.h"

namespace zorb::host {

// The speaker's time line on its way from the sound engine (ports/tone_sink.h) to the thread
// that renders it: a fixed ring between one producer and one consumer, no locks, no allocation.
// Changes that find it full are not lost altogether: the consumer learns that some were, and the
// last state pushed, so that the speaker still ends up in it rather than stay on or off for good.
class ToneInbox {
 public:
  static constexpr std::size_t kRingSize = 1024;

  struct Change {
    std::int64_t at_ns;
    std::uint32_t period_clocks;
    bool silences_from;  // silence from at_ns on, taking back what was pushed for later
  };

  // Producer, one thread at a time, in the order of console/tone_sink.h. Never blocks.
  void push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept {
    send(Change{at_ns, period_clocks, false});
  }
  void silence_from(std::int64_t at_ns) noexcept { send(Change{at_ns, 0, true}); }

  // Consumer: hands every change pushed so far to `take` in order; a change it cannot take
  // (false) counts as lost. Returns false when any was lost, here or in the ring, since the last
  // call: then the caller drops what it holds and goes on from latest_period().
  template <typename Take>
  bool take_all(Take&& take) noexcept {
    bool kept = true;
    while (const Change* change = ring_.front()) {
      if (!take(*change)) kept = false;
      ring_.pop();
    }
    if (lost_.load(std::memory_order_relaxed) && lost_.exchange(false, std::memory_order_acquire)) {
      kept = false;
    }
    return kept;
  }
  // Consumer: whether nothing is waiting to be taken.
  bool empty() const noexcept { return ring_.empty(); }
  // Consumer: drops what the ring holds.
  void drop_all() noexcept {
    while (ring_.front() != nullptr) ring_.pop();
  }
  std::uint32_t latest_period() const noexcept {
    return latest_period_.load(std::memory_order_relaxed);
  }

 private:
  void send(const Change& change) noexcept {
    latest_period_.store(change.period_clocks, std::memory_order_relaxed);
    if (!ring_.push(change)) lost_.store(true, std::memory_order_release);
  }

  SpscRing<Change, kRingSize> ring_;
  std::atomic<std::uint32_t> latest_period_{0};
  std::atomic<bool> lost_{false};
};

}  // namespace zorb::host
