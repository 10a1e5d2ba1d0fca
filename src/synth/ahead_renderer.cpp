#include "synth/ahead_renderer.h"

#include <algorithm>

namespace zorb::host {

namespace {

// Samples between saved synth states: how far a rewrite renders again at most before the change
// that asked for it.
constexpr std::int64_t kSaveEvery = 512;
// How far behind the clock saved states are kept. The engine gives no change for a time before
// its current tick, so none reaches further back than this.
constexpr std::int64_t kKeepPlayedNs = 20 * kNanosPerMilli;
// A sound found this long after its first change (the stream was not there yet) starts from
// where its time line stands now rather than whole and late.
constexpr std::int64_t kWholeWithinNs = 50 * kNanosPerMilli;

}  // namespace

AheadRenderer::AheadRenderer(const Clock& clock, std::uint32_t sample_rate, ToneInbox& inbox,
                             Settings settings)
    : clock_(clock), inbox_(inbox), settings_(settings) {
  clock_map_.rate = sample_rate;
}

void AheadRenderer::prepare() {
  if (synth_) return;
  synth_.emplace(sample_rate());
  // A piece reaches from a saved state behind the clock to the ahead limit, plus one spacing.
  const std::int64_t span_ns =
      settings_.ahead_ns + settings_.stream_latency_ns + settings_.linger_ns + kKeepPlayedNs;
  buffer_.resize(
      static_cast<std::size_t>(span_ns * sample_rate() / kNanosPerSecond + 2 * kSaveEvery));
}

AheadRenderer::Piece AheadRenderer::next() noexcept {
  const std::int64_t now_ns = clock_.now_ns();
  Piece piece;
  if (!take_changes()) catch_up_after_loss(now_ns);
  if (!playing_) {
    if (!timeline_sounds()) {
      end_sound();
      return piece;
    }
    begin(now_ns);
    piece.start = true;
  } else if (rewrite_from_ < position()) {
    piece.rewind_samples = rewind_to(rewrite_from_);
  }
  rewrite_from_ = kNever;
  forget_played(now_ns);
  bool whole = false;
  const std::int64_t end = target_end(now_ns, whole);
  const std::int64_t stop_ns = clock_map_.time_of(end) - settings_.stream_latency_ns;
  if (end <= position() && whole && cursor_ == timeline_.size() && now_ns >= stop_ns) {
    end_sound();
    piece.stop = true;
    return piece;
  }
  piece.samples = render_to(end);
  piece.wake_ns = whole ? stop_ns : stop_ns - settings_.ahead_ns / 2;
  return piece;
}

bool AheadRenderer::take_changes() {
  return inbox_.take_all([this](const ToneInbox::Change& change) { return take(change); });
}

// Into the time line; a change for a sample already written marks where writing starts again.
// False when the time line has no room for it.
bool AheadRenderer::take(const ToneInbox::Change& change) {
  if (playing_) {
    const std::int64_t sample = sample_of(change.at_ns);
    if (sample < position()) rewrite_from_ = std::min(rewrite_from_, sample);
  }
  const bool taken = change.silences_from ? timeline_.silence_from(change.at_ns)
                                          : timeline_.add({change.at_ns, change.period_clocks});
  // Changes taken back were still to come, or the rewrite finds the cursor again.
  cursor_ = std::min(cursor_, timeline_.size());
  return taken;
}

// Some changes found no room: their times are gone, so go on from the last state pushed.
void AheadRenderer::catch_up_after_loss(std::int64_t now_ns) {
  inbox_.drop_all();
  timeline_.clear();
  cursor_ = 0;
  timeline_.add({now_ns, inbox_.latest_period()});
  if (playing_) rewrite_from_ = std::min(rewrite_from_, sample_of(now_ns));
}

bool AheadRenderer::timeline_sounds() const {
  for (std::size_t i = 0; i < timeline_.size(); ++i) {
    if (timeline_.at(i).period_clocks >= SquareSynth::kShortestPeriod) return true;
  }
  return false;
}

// The first sample to be written plays the lead before the time line's first change, or before
// the clock's time when that came long before.
void AheadRenderer::begin(std::int64_t now_ns) {
  const std::int64_t first_ns = timeline_.front().at_ns;
  const std::int64_t from_ns =
      first_ns >= now_ns - kWholeWithinNs ? std::min(first_ns, now_ns) : now_ns;
  clock_map_.base_ns = from_ns - settings_.lead_ns;
  clock_map_.base_sample = position();
  playing_ = true;
}

// Back to the last state saved at or before `sample`; the samples to write again.
std::int64_t AheadRenderer::rewind_to(std::int64_t sample) {
  std::size_t keep = 1;  // the oldest stays, however far back `sample` lies
  while (keep < saved_size_ && saved_[(saved_head_ + keep) % kSavedCapacity].position <= sample) {
    ++keep;
  }
  const Saved& from = saved_[(saved_head_ + keep - 1) % kSavedCapacity];
  saved_size_ = keep;
  const std::int64_t rewind = position() - from.position;
  synth_->restore(from.state);
  cursor_ = 0;
  while (cursor_ < timeline_.size() && sample_of(timeline_.at(cursor_).at_ns) < from.position) {
    ++cursor_;
  }
  return rewind;
}

// Saved states and changes that no change to come can reach back to.
void AheadRenderer::forget_played(std::int64_t now_ns) {
  const std::int64_t played = sample_of(now_ns - kKeepPlayedNs);
  while (saved_size_ >= 2 && saved_[(saved_head_ + 1) % kSavedCapacity].position <= played) {
    saved_head_ = (saved_head_ + 1) % kSavedCapacity;
    --saved_size_;
  }
  const std::int64_t oldest = saved_size_ > 0 ? saved_[saved_head_].position : position();
  while (cursor_ > 0 && sample_of(timeline_.front().at_ns) < oldest) {
    timeline_.pop_front();
    --cursor_;
  }
}

// Where this piece ends: the silence after the last change, or the ahead limit. `whole`: the
// sound ends within the piece.
std::int64_t AheadRenderer::target_end(std::int64_t now_ns, bool& whole) const {
  const std::int64_t limit = std::min(
      sample_of(now_ns + settings_.ahead_ns + settings_.stream_latency_ns + settings_.linger_ns),
      position() + static_cast<std::int64_t>(buffer_.size()) - kSaveEvery);
  std::int64_t end = limit;
  if (timeline_.empty()) {
    end = position();
  } else if (timeline_.back().period_clocks < SquareSynth::kShortestPeriod) {
    end = sample_of(timeline_.back().at_ns + settings_.stream_latency_ns + settings_.linger_ns);
  }
  whole = end <= limit;
  return std::max(position(), std::min(end, limit));
}

// Renders up to sample `end`, each change at its sample, saving the synth's state every
// kSaveEvery samples and where the piece begins.
std::span<const float> AheadRenderer::render_to(std::int64_t end) {
  const std::int64_t first = position();
  while (position() < end) {
    const std::int64_t at = position();
    if (at == first || at % kSaveEvery == 0) save_state();
    while (cursor_ < timeline_.size() && sample_of(timeline_.at(cursor_).at_ns) <= at) {
      synth_->set_period(timeline_.at(cursor_).period_clocks);
      ++cursor_;
    }
    std::int64_t until = std::min(end, (at / kSaveEvery + 1) * kSaveEvery);
    if (cursor_ < timeline_.size()) {
      until = std::min(until, sample_of(timeline_.at(cursor_).at_ns));
    }
    const auto offset = static_cast<std::size_t>(at - first);
    synth_->render(std::span<float>(buffer_).subspan(offset, static_cast<std::size_t>(until - at)));
  }
  return std::span<const float>(buffer_).first(static_cast<std::size_t>(end - first));
}

void AheadRenderer::save_state() {
  if (saved_size_ > 0 &&
      saved_[(saved_head_ + saved_size_ - 1) % kSavedCapacity].position >= position()) {
    return;
  }
  if (saved_size_ == kSavedCapacity) {
    saved_head_ = (saved_head_ + 1) % kSavedCapacity;
    --saved_size_;
  }
  saved_[(saved_head_ + saved_size_) % kSavedCapacity] = Saved{position(), synth_->state()};
  ++saved_size_;
}

void AheadRenderer::end_sound() {
  playing_ = false;
  timeline_.clear();
  cursor_ = 0;
  saved_size_ = 0;
  rewrite_from_ = kNever;
}

}  // namespace zorb::host
