#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <span>

#include "ports/clock.h"
#include "synth/square_synth.h"
#include "synth/tone_inbox.h"
#include "synth/tone_schedule.h"

namespace zorb::host {

// The audio callback's side of the speaker: the sound engine pushes the speaker's time line ahead
// of time (ports/tone_sink.h), and render() plays each change at the sample that lies a lead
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
  static constexpr std::size_t kRingSize = ToneInbox::kRingSize;

  // A fixed lead, as for a device whose timing is known; ready to render.
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns);
  // A lead of one device buffer, for prepare_for_device(). It takes changes at once; a callback
  // that asks for more samples than a buffer lengthens the lead to its size, between sounds.
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate);
  // The same, taking the changes from an inbox that another renderer may have drained before.
  ToneRenderer(const Clock& clock, std::uint32_t sample_rate, ToneInbox& inbox);

  // Before the device's callbacks start, on the thread that opens it (again, after it was
  // closed): the size of its buffers, in samples. Builds the synthesis, whose band-limiting table
  // takes a few milliseconds, so that the program's first picture does not wait for it. The
  // time line is placed afresh once the device's callbacks come steadily.
  void prepare_for_device(std::uint32_t buffer_samples);
  // The same for a stream that the program starts itself, and feeds from the moment it starts
  // (again, after it was stopped): its callbacks come steadily at once, and the time line is
  // placed afresh on the first of them.
  void prepare_for_started_stream(std::uint32_t buffer_samples);

  // Producer (one thread at a time, in the order of console/tone_sink.h). Never blocks; changes
  // that find the ring full are not lost altogether: the speaker still ends up in the last state
  // pushed.
  void push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept;
  void silence_from(std::int64_t at_ns) noexcept;

  // Consumer (the audio callback): takes no lock and allocates nothing.
  void render(std::span<float> out) noexcept;

  std::uint32_t sample_rate() const { return sample_rate_; }
  std::int64_t lead_ns() const { return lead_ns_.load(std::memory_order_relaxed); }
  // From any thread: the clock time since which the callbacks have played nothing but silence
  // with nothing more to come, or INT64_MAX while a sound plays or waits to.
  std::int64_t quiet_since_ns() const { return quiet_since_ns_.load(std::memory_order_relaxed); }

 private:
  bool still_warming_up(std::int64_t now_ns, std::size_t samples);
  bool take_changes();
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
  ToneInbox own_inbox_;
  ToneInbox& inbox_;
  ToneSchedule schedule_;

  // Sample base_sample_ of the synth plays what the engine did at base_ns_ (plus the latency).
  bool placed_ = false;
  bool was_between_sounds_ = true;  // after the last render
  static constexpr std::int64_t kNoCallback = INT64_MIN;
  bool warming_up_ = false;  // the device was opened and its callbacks are not yet steady
  std::int64_t last_callback_ns_ = kNoCallback;
  std::atomic<std::int64_t> quiet_since_ns_{0};
  std::int64_t base_ns_ = 0;
  std::int64_t base_sample_ = 0;
  std::int64_t late_ns_ = 0;  // how far a sound that came too late was placed behind the clock
};

}  // namespace zorb::host
