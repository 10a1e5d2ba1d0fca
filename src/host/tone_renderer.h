#pragma once

#include <atomic>
#include <cstdint>
#include <span>

#include "console/clock.h"
#include "host/spsc_ring.h"
#include "host/square_synth.h"

namespace zorb::host {

// The audio callback's side of the speaker: the sound engine pushes each change with its clock
// time, and render() plays it at the sample that lies a lead after that time. Each render()
// reads the clock once to place its buffer on the clock's time line; while something sounds,
// that placement runs on sample by sample, so note lengths stay exact to the sample whatever the
// callbacks' jitter. Between sounds it follows the clock smoothly.
//
// The lead is what a change needs to reach the callback that plays it: one device buffer, the
// callbacks' lateness as measured, and a margin for the engine thread's own wake-up. It is sized
// from the device once it is open (set_device_buffer) and adjusted only between sounds.
class ToneRenderer {
 public:
  static constexpr std::size_t kRingSize = 1024;

  // A fixed lead, as for a device whose timing is known.
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns);
  // A lead sized from the device: set_device_buffer() before the first render().
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate);

  // Before the device's callbacks start: the size of its buffers, in samples.
  void set_device_buffer(std::uint32_t samples) noexcept;

  // Producer (one thread, in time order). Never blocks; a change that finds the ring full is not
  // lost altogether: the speaker still ends up in the last state pushed.
  void push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept;

  // Consumer (the audio callback): takes no lock and allocates nothing.
  void render(std::span<float> out) noexcept;

  std::uint32_t sample_rate() const { return synth_.sample_rate(); }
  std::int64_t lead_ns() const { return lead_ns_.load(std::memory_order_relaxed); }

 private:
  struct Change {
    std::int64_t at_ns;
    std::uint32_t period_clocks;
  };

  void place(std::int64_t now_ns);
  void measure_spacing(std::int64_t now_ns, std::size_t samples);
  void rebase(std::int64_t start_ns);
  void catch_up_after_loss();
  std::int64_t time_of(std::int64_t sample) const;
  std::int64_t sample_of(std::int64_t at_ns) const;

  const Clock& clock_;
  std::atomic<std::int64_t> lead_ns_;
  const bool adaptive_;
  std::int64_t buffer_ns_ = 0;
  std::int64_t last_render_ns_ = 0;  // the callback's own, for the spacing
  std::int64_t lateness_ns_ = 0;     // the largest lateness of a callback lately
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
