#include "synth/tone_renderer.h"

#include <algorithm>
#include <cstdlib>

namespace zorb::host {

namespace {

// Between sounds the placement moves this fraction of the way to each callback's reading, which
// evens out the callbacks' jitter.
constexpr std::int64_t kFollowDivisor = 8;
// A callback this far off the placement while something sounds means the device stalled (or the
// process was stopped): the placement starts again from the clock.
constexpr std::int64_t kStallNs = 50 * kNanosPerMilli;
// Far enough for any real schedule, near enough that sample arithmetic cannot overflow.
constexpr std::int64_t kMaxOffsetNs = 1000 * kNanosPerSecond;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns)
    : clock_(clock),
      sample_rate_(sample_rate),
      lead_ns_(latency_ns),
      adaptive_(false),
      synth_(sample_rate) {}

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate)
    : clock_(clock), sample_rate_(sample_rate), lead_ns_(0), adaptive_(true) {}

void ToneRenderer::prepare_for_device(std::uint32_t buffer_samples) {
  if (!synth_) synth_.emplace(sample_rate_);
  lead_ns_.store(static_cast<std::int64_t>(buffer_samples) * kNanosPerSecond / sample_rate_,
                 std::memory_order_relaxed);
}

void ToneRenderer::push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept {
  send(Change{at_ns, period_clocks, false});
}

void ToneRenderer::silence_from(std::int64_t at_ns) noexcept {
  send(Change{at_ns, 0, true});
}

void ToneRenderer::send(const Change& change) noexcept {
  latest_period_.store(change.period_clocks, std::memory_order_relaxed);
  if (!ring_.push(change)) lost_.store(true, std::memory_order_release);
}

void ToneRenderer::render(std::span<float> out) noexcept {
  const std::int64_t now_ns = clock_.now_ns();
  take_changes();
  if (adaptive_) fit_lead_to(out.size());
  place(now_ns);
  if (lost_.load(std::memory_order_relaxed) && lost_.exchange(false, std::memory_order_acquire)) {
    catch_up_after_loss();
  }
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
  was_between_sounds_ = between_sounds();
}

// Everything pushed since the last callback, into the schedule. A schedule that cannot take more
// counts as a loss, as a full ring does.
void ToneRenderer::take_changes() {
  while (const Change* change = ring_.front()) {
    const ToneSchedule::Change entry{change->at_ns, change->period_clocks};
    const bool taken =
        change->silences_from ? schedule_.silence_from(entry.at_ns) : schedule_.add(entry);
    ring_.pop();
    if (!taken) lost_.store(true, std::memory_order_relaxed);
  }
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
    return;
  }
  const std::int64_t expected_ns = time_of(synth_->position());
  const std::int64_t drift_ns = start_ns - expected_ns;
  if (between_sounds()) {
    base_ns_ = expected_ns + drift_ns / kFollowDivisor;
    base_sample_ = synth_->position();
  } else if (was_between_sounds_ && schedule_.front().at_ns < expected_ns) {
    // A sound after silence that came too late for its sample starts with this buffer, whole.
    rebase(schedule_.front().at_ns);
  } else if (std::abs(drift_ns) > std::max(latency_ns, kStallNs)) {
    // The device stalled or ran away: changes would come far too late or far too early. Callbacks
    // that bunch up only move the sound a little while it lasts; cutting into it would be heard.
    rebase(start_ns);
  }
}

void ToneRenderer::rebase(std::int64_t start_ns) {
  base_ns_ = start_ns;
  base_sample_ = synth_->position();
}

// Some changes found no room: their times are gone, so drop what is left and end in the last
// state pushed, rather than leave a tone on or off for good.
void ToneRenderer::catch_up_after_loss() {
  while (ring_.front() != nullptr) ring_.pop();
  schedule_.clear();
  synth_->set_period(latest_period_.load(std::memory_order_relaxed));
}

std::int64_t ToneRenderer::time_of(std::int64_t sample) const {
  return base_ns_ + floor_div((sample - base_sample_) * kNanosPerSecond, sample_rate());
}

std::int64_t ToneRenderer::sample_of(std::int64_t at_ns) const {
  const std::int64_t offset_ns = std::clamp(at_ns - base_ns_, -kMaxOffsetNs, kMaxOffsetNs);
  return base_sample_ + floor_div(offset_ns * sample_rate() + kNanosPerSecond / 2, kNanosPerSecond);
}

}  // namespace zorb::host
