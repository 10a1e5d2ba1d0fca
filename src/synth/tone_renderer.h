#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "ports/clock.h"
#include "synth/spsc_ring.h"
#include "synth/square_synth.h"
#include "synth/tone_schedule.h"

namespace zorb::host {

// The audio callback's side of the speaker: the sound engine pushes the speaker's time line ahead
// of time (console/tone_sink.h), and render() plays each change at the sample that lies a lead
// after its clock time. Each render() takes what was pushed into a schedule of its own and reads
// the clock once to place its buffer on the clock's time line; while something sounds or waits
// to sound, that placement runs on sample by sample, so tone lengths stay exact to the sample
// whatever the callbacks' jitter. Between sounds it follows the clock smoothly.
//
// The lead is one device buffer, so that a change known at its own time still reaches the
// callback that plays it; the engine gives most changes far earlier. A sound that starts after
// silence and still comes too late for its sample (a callback early, a wake-up late) is placed a
// little later, whole, rather than cut short.
class ToneRenderer {
 public:
  static constexpr std::size_t kRingSize = 1024;

  // A fixed lead, as for a device whose timing is known; ready to render.
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns);
  // A lead of one device buffer, for prepare_for_device(). It takes changes at once; a callback
  // that asks for more samples than a buffer lengthens the lead to its size, between sounds.
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate);

  // Before the device's callbacks start, on the thread that opens it: the size of its buffers,
  // in samples. Builds the synthesis, whose band-limiting table takes a few milliseconds, so that
  // the program's first picture does not wait for it.
  void prepare_for_device(std::uint32_t buffer_samples);

  // Producer (one thread at a time, in the order of console/tone_sink.h). Never blocks; changes
  // that find the ring full are not lost altogether: the speaker still ends up in the last state
  // pushed.
  void push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept;
  void silence_from(std::int64_t at_ns) noexcept;

  // Consumer (the audio callback): takes no lock and allocates nothing.
  void render(std::span<float> out) noexcept;

  std::uint32_t sample_rate() const { return sample_rate_; }
  std::int64_t lead_ns() const { return lead_ns_.load(std::memory_order_relaxed); }

 private:
  struct Change {
    std::int64_t at_ns;
    std::uint32_t period_clocks;
    bool silences_from;  // silence from at_ns on, taking back what was pushed for later
  };

  void send(const Change& change) noexcept;
  void take_changes();
  bool between_sounds() const { return synth_->silent() && schedule_.empty(); }
  void fit_lead_to(std::size_t samples);
  void place(std::int64_t now_ns);
  void rebase(std::int64_t start_ns);
  void catch_up_after_loss();
  std::int64_t time_of(std::int64_t sample) const;
  std::int64_t sample_of(std::int64_t at_ns) const;

  const Clock& clock_;
  const std::uint32_t sample_rate_;
  std::atomic<std::int64_t> lead_ns_;
  const bool adaptive_;
  std::optional<SquareSynth> synth_;  // the callback's own once made
  SpscRing<Change, kRingSize> ring_;
  ToneSchedule schedule_;
  std::atomic<std::uint32_t> latest_period_{0};
  std::atomic<bool> lost_{false};

  // Sample base_sample_ of the synth plays what the engine did at base_ns_ (plus the latency).
  bool placed_ = false;
  bool was_between_sounds_ = true;  // after the last render
  std::int64_t base_ns_ = 0;
  std::int64_t base_sample_ = 0;
};

}  // namespace zorb::host
