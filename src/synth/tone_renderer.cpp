#include "synth/tone_renderer.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "synth/sample_clock.h"

namespace zorb::host {

namespace {

// Between sounds the placement moves this fraction of the way to each callback's reading, which
// evens out the callbacks' jitter.
constexpr std::int64_t kFollowDivisor = 8;
// A callback this far off the placement while something sounds means the device stalled (or the
// process was stopped): the placement starts again from the clock.
constexpr std::int64_t kStallNs = 50 * kNanosPerMilli;
}  // namespace

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns)
    : clock_(clock),
      sample_rate_(sample_rate),
      lead_ns_(latency_ns),
      adaptive_(false),
      synth_(sample_rate),
      inbox_(own_inbox_) {}

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate)
    : ToneRenderer(clock, sample_rate, own_inbox_) {}

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate, ToneInbox& inbox)
    : clock_(clock), sample_rate_(sample_rate), lead_ns_(0), adaptive_(true), inbox_(inbox) {}

void ToneRenderer::prepare_for_device(std::uint32_t buffer_samples) {
  if (!synth_) synth_.emplace(sample_rate_);
  // A device opened again places the time line afresh, once its callbacks come steadily.
  placed_ = false;
  warming_up_ = true;
  last_callback_ns_ = kNoCallback;
  quiet_since_ns_.store(INT64_MAX, std::memory_order_relaxed);
  lead_ns_.store(static_cast<std::int64_t>(buffer_samples) * kNanosPerSecond / sample_rate_,
                 std::memory_order_relaxed);
}

void ToneRenderer::prepare_for_started_stream(std::uint32_t buffer_samples) {
  prepare_for_device(buffer_samples);
  warming_up_ = false;
}

void ToneRenderer::push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept {
  inbox_.push(at_ns, period_clocks);
}

void ToneRenderer::silence_from(std::int64_t at_ns) noexcept {
  inbox_.silence_from(at_ns);
}

void ToneRenderer::render(std::span<float> out) noexcept {
  const std::int64_t now_ns = clock_.now_ns();
  if (warming_up_ && still_warming_up(now_ns, out.size())) {
    std::fill(out.begin(), out.end(), 0.0f);
    return;
  }
  const bool kept = take_changes();
  if (adaptive_) fit_lead_to(out.size());
  place(now_ns);
  if (!kept) catch_up_after_loss();
  std::size_t done = 0;
  while (done < out.size()) {
    const std::int64_t position = synth_->position();
    std::int64_t until = position + static_cast<std::int64_t>(out.size() - done);
    if (!schedule_.empty()) {
      const ToneSchedule::Change& change = schedule_.front();
      const std::int64_t at = sample_of(change.at_ns);
      if (at <= position) {
        synth_->set_period(change.period_clocks);
        schedule_.pop_front();
        continue;
      }
      until = std::min(until, at);
    }
    const auto count = static_cast<std::size_t>(until - position);
    synth_->render(out.subspan(done, count));
    done += count;
  }
  const bool quiet = between_sounds();
  if (!quiet) {
    quiet_since_ns_.store(INT64_MAX, std::memory_order_relaxed);
  } else if (!was_between_sounds_ || quiet_since_ns_.load(std::memory_order_relaxed) == INT64_MAX) {
    quiet_since_ns_.store(now_ns, std::memory_order_relaxed);
  }
  was_between_sounds_ = quiet;
}

// A device just opened may give one callback and then none for a tenth of a second (a sound
// server whose sink was idle): a sound begun in it would break off. Until two callbacks come at
// most two buffers apart it plays silence and leaves the changes waiting; a sound among them then
// starts whole.
bool ToneRenderer::still_warming_up(std::int64_t now_ns, std::size_t samples) {
  const std::int64_t buffer_ns =
      static_cast<std::int64_t>(samples) * kNanosPerSecond / sample_rate();
  if (last_callback_ns_ != kNoCallback && now_ns - last_callback_ns_ <= 2 * buffer_ns) {
    warming_up_ = false;
  }
  last_callback_ns_ = now_ns;
  return warming_up_;
}

// Everything pushed since the last callback, into the schedule; false when some was lost.
bool ToneRenderer::take_changes() {
  return inbox_.take_all([this](const ToneInbox::Change& change) {
    return change.silences_from ? schedule_.silence_from(change.at_ns)
                                : schedule_.add({change.at_ns, change.period_clocks});
  });
}

// A callback longer than the device's buffer needs its changes that much earlier. Changed only
// between sounds, where moving the placement cuts nothing short.
void ToneRenderer::fit_lead_to(std::size_t samples) {
  const std::int64_t length_ns =
      static_cast<std::int64_t>(samples) * kNanosPerSecond / sample_rate();
  if (between_sounds() && length_ns > lead_ns()) {
    lead_ns_.store(length_ns, std::memory_order_relaxed);
  }
}

// Puts the buffer about to be rendered at `now_ns` less the lead on the clock's time line.
void ToneRenderer::place(std::int64_t now_ns) {
  const std::int64_t latency_ns = lead_ns();
  const std::int64_t start_ns = now_ns - latency_ns;
  if (!placed_) {
    placed_ = true;
    rebase(start_ns);
    // A device opened again may find a sound waiting that is already due: placed whole below.
    if (!adaptive_) return;
  }
  const std::int64_t expected_ns = time_of(synth_->position());
  const std::int64_t drift_ns = start_ns - expected_ns;
  if (between_sounds()) {
    base_ns_ = expected_ns + drift_ns / kFollowDivisor;
    base_sample_ = synth_->position();
    late_ns_ = 0;
  } else if (was_between_sounds_ && schedule_.front().at_ns < expected_ns) {
    // A sound after silence that came too late for its sample starts with this buffer, whole,
    // and plays on that much late.
    rebase(schedule_.front().at_ns);
    // On a device, a sound placed that late plays on so (one opened again waited for its
    // callbacks to come steadily); a fixed lead takes the drift for a stall as before.
    late_ns_ = adaptive_ ? start_ns - schedule_.front().at_ns : 0;
  } else if (std::abs(drift_ns - late_ns_) > std::max(latency_ns, kStallNs)) {
    // The device stalled or ran away: changes would come far too late or far too early. Callbacks
    // that bunch up only move the sound a little while it lasts; cutting into it would be heard.
    rebase(start_ns);
    late_ns_ = 0;
  }
}

void ToneRenderer::rebase(std::int64_t start_ns) {
  base_ns_ = start_ns;
  base_sample_ = synth_->position();
}

// Some changes found no room: their times are gone, so drop what is left and end in the last
// state pushed, rather than leave a tone on or off for good.
void ToneRenderer::catch_up_after_loss() {
  inbox_.drop_all();
  schedule_.clear();
  synth_->set_period(inbox_.latest_period());
}

std::int64_t ToneRenderer::time_of(std::int64_t sample) const {
  return SampleClock{sample_rate(), base_ns_, base_sample_}.time_of(sample);
}

std::int64_t ToneRenderer::sample_of(std::int64_t at_ns) const {
  return SampleClock{sample_rate(), base_ns_, base_sample_}.sample_of(at_ns);
}

}  // namespace zorb::host
