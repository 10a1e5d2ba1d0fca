#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "console/clock.h"
#include "host/synth/spsc_ring.h"
#include "host/synth/square_synth.h"

namespace zorb::host {

// The audio callback's side of the speaker: the sound engine pushes each change with its clock
// time, and render() plays it at the sample that lies a fixed latency after that time. Each
// render() reads the clock once to place its buffer on the clock's time line; while something
// sounds, that placement runs on sample by sample, so note lengths stay exact to the sample
// whatever the callbacks' jitter. Between sounds it follows the clock smoothly.
class ToneRenderer {
 public:
  static constexpr std::size_t kRingSize = 1024;

  ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns);

  // Producer (one thread, in time order). Never blocks; a change that finds the ring full is not
  // lost altogether: the speaker still ends up in the last state pushed.
  void push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept;

  // Consumer (the audio callback): takes no lock and allocates nothing.
  void render(std::span<float> out) noexcept;

  std::uint32_t sample_rate() const { return synth_.sample_rate(); }
  std::int64_t latency_ns() const { return latency_ns_; }

 private:
  struct Change {
    std::int64_t at_ns;
    std::uint32_t period_clocks;
  };

  void place(std::int64_t now_ns);
  void rebase(std::int64_t start_ns);
  void catch_up_after_loss();
  std::int64_t time_of(std::int64_t sample) const;
  std::int64_t sample_of(std::int64_t at_ns) const;

  const Clock& clock_;
  std::int64_t latency_ns_;
  SquareSynth synth_;
  SpscRing<Change, kRingSize> ring_;
  std::atomic<std::uint32_t> latest_period_{0};
  std::atomic<bool> lost_{false};

  // Sample base_sample_ of the synth plays what the engine did at base_ns_ (plus the latency).
  bool placed_ = false;
  std::int64_t base_ns_ = 0;
  std::int64_t base_sample_ = 0;
};

}  // namespace zorb::host
