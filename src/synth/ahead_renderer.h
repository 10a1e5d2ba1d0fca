#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "ports/clock.h"
#include "synth/sample_clock.h"
#include "synth/square_synth.h"
#include "synth/tone_inbox.h"
#include "synth/tone_schedule.h"

namespace zorb::host {

// The speaker's time line rendered ahead of time for a stream that plays what it is written in
// order and without gaps, and that can be stopped and started again: a sound server's playback
// stream. The sound engine gives each change as soon as it is queued (ports/tone_sink.h), so a
// sound is written whole in one piece, from its first change to a short silence after its last,
// and the stream stops once that has played: while nothing sounds, nothing runs.
//
// A sound that comes while the stream is stopped starts it again, its first change on the first
// sample written: the stream's own latency is its only delay, and each later change keeps its
// place to the sample. A change for a time already written (an entry queued behind the last one
// replaces the silence written after it; a stop of all sound takes back what follows it) renders
// again from the last synth state saved before it, and the piece says how far back to write.
//
// One consumer thread calls prepare() and next(); the inbox is filled by the sound engine.
class AheadRenderer {
 public:
  static constexpr std::int64_t kNever = INT64_MAX;

  struct Settings {
    // Silence written before a sound that starts the stream, so that the sound never comes
    // before the picture that goes with it.
    std::int64_t lead_ns;
    // How far ahead of what is heard the stream takes its samples: it is stopped that long
    // before the end of what was written, so that it never runs dry while a sound may still
    // join the one before.
    std::int64_t stream_latency_ns;
    // Silence written after a sound's last change, beyond the stream's latency: its edges and
    // the DC blocker settle in it, and a sound that follows within it joins the one before
    // without a stop.
    std::int64_t linger_ns;
    // How far past the clock a piece reaches at most, besides the stream's latency and the
    // linger; a longer sound is written in turns.
    std::int64_t ahead_ns;
  };
  static constexpr Settings kDefaultSettings{5 * kNanosPerMilli, 1000 * kNanosPerMilli,
                                             100 * kNanosPerMilli, 1 * kNanosPerSecond};

  // What to do to the stream, in this order.
  struct Piece {
    std::int64_t rewind_samples = 0;  // go back over this many of the samples written before
    std::span<const float> samples;   // and write these
    bool start = false;               // then start the stream, which was stopped
    bool stop = false;                // or stop it, dropping what it has not yet played
    std::int64_t wake_ns = kNever;    // call next() again then, or when a change is pushed
  };

  AheadRenderer(const Clock& clock, std::uint32_t sample_rate, ToneInbox& inbox,
                Settings settings = kDefaultSettings);

  // On the consumer thread, before the first next(): builds the synthesis and the one buffer
  // every piece is rendered into, which take a few milliseconds.
  void prepare();
  // Takes what was pushed and renders what the stream needs now. Allocates nothing; the
  // samples stay valid until the next call.
  Piece next() noexcept;

  // The stream is gone without playing what was written: the next sound starts one afresh.
  void forget_sound() { end_sound(); }

  bool playing() const { return playing_; }
  std::int64_t now_ns() const { return clock_.now_ns(); }
  std::uint32_t sample_rate() const { return clock_map_.rate; }
  const Settings& settings() const { return settings_; }

 private:
  // The synth as it was at one sample, before that sample's changes.
  struct Saved {
    std::int64_t position;
    SquareSynth::State state;
  };
  static constexpr std::size_t kSavedCapacity = 256;

  bool take_changes();
  bool take(const ToneInbox::Change& change);
  void catch_up_after_loss(std::int64_t now_ns);
  bool timeline_sounds() const;
  void begin(std::int64_t now_ns);
  std::int64_t rewind_to(std::int64_t sample);
  void forget_played(std::int64_t now_ns);
  std::int64_t target_end(std::int64_t now_ns, bool& whole) const;
  std::span<const float> render_to(std::int64_t end);
  void save_state();
  void end_sound();
  std::int64_t position() const { return synth_->position(); }
  std::int64_t sample_of(std::int64_t at_ns) const { return clock_map_.sample_of(at_ns); }

  const Clock& clock_;
  ToneInbox& inbox_;
  const Settings settings_;
  std::optional<SquareSynth> synth_;
  std::vector<float> buffer_;

  // The time line from the oldest saved state on: changes before cursor_ are in the samples
  // written, the rest are still to come.
  ToneSchedule timeline_;
  std::size_t cursor_ = 0;
  std::array<Saved, kSavedCapacity> saved_{};
  std::size_t saved_head_ = 0;
  std::size_t saved_size_ = 0;

  bool playing_ = false;
  SampleClock clock_map_;
  std::int64_t rewrite_from_ = kNever;  // the first written sample a change taken has altered
};

}  // namespace zorb::host
