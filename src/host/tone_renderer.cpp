#include "host/tone_renderer.h"

#include <algorithm>
#include <cstdlib>

namespace zorb::host {

namespace {

// Between sounds the placement moves this fraction of the way to each callback's reading, which
// evens out the callbacks' jitter.
constexpr std::int64_t kFollowDivisor = 8;
// What the engine thread's wake-up after a change's time may take, beyond the callbacks' lateness.
constexpr std::int64_t kWakeMarginNs = 2 * kNanosPerMilli;
// The measured lateness fades by this fraction per callback, so one stall does not keep the lead
// long for the rest of the run.
constexpr std::int64_t kLatenessFadeDivisor = 512;
// A callback this much later than the samples before it is a stall, not jitter.
constexpr std::int64_t kStallNs = 50 * kNanosPerMilli;
// Far enough for any real schedule, near enough that sample arithmetic cannot overflow.
constexpr std::int64_t kMaxOffsetNs = 1000 * kNanosPerSecond;

std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

}  // namespace

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate, std::int64_t latency_ns)
    : clock_(clock), lead_ns_(latency_ns), adaptive_(false), synth_(sample_rate) {}

ToneRenderer::ToneRenderer(const Clock& clock, std::uint32_t sample_rate)
    : clock_(clock), lead_ns_(kWakeMarginNs), adaptive_(true), synth_(sample_rate) {}

void ToneRenderer::set_device_buffer(std::uint32_t samples) noexcept {
  buffer_ns_ = static_cast<std::int64_t>(samples) * kNanosPerSecond / sample_rate();
  lead_ns_.store(buffer_ns_ + kWakeMarginNs, std::memory_order_relaxed);
}

void ToneRenderer::push(std::int64_t at_ns, std::uint32_t period_clocks) noexcept {
  latest_period_.store(period_clocks, std::memory_order_relaxed);
  if (!ring_.push(Change{at_ns, period_clocks})) lost_.store(true, std::memory_order_release);
}

void ToneRenderer::render(std::span<float> out) noexcept {
  const std::int64_t now_ns = clock_.now_ns();
  if (adaptive_) measure_spacing(now_ns, out.size());
  place(now_ns);
  if (lost_.load(std::memory_order_relaxed) && lost_.exchange(false, std::memory_order_acquire)) {
    catch_up_after_loss();
  }
  std::size_t done = 0;
  while (done < out.size()) {
    const std::int64_t position = synth_.position();
    std::int64_t until = position + static_cast<std::int64_t>(out.size() - done);
    if (const Change* change = ring_.front()) {
      const std::int64_t at = sample_of(change->at_ns);
      if (at <= position) {
        synth_.set_period(change->period_clocks);
        ring_.pop();
        continue;
      }
      until = std::min(until, at);
    }
    const auto count = static_cast<std::size_t>(until - position);
    synth_.render(out.subspan(done, count));
    done += count;
  }
}

// A callback that comes later than its buffer's length after the one before may find a change
// that it should already be playing: the lead grows by the largest such lateness lately.
void ToneRenderer::measure_spacing(std::int64_t now_ns, std::size_t samples) {
  const std::int64_t length_ns =
      static_cast<std::int64_t>(samples) * kNanosPerSecond / sample_rate();
  if (last_render_ns_ != 0) {
    const std::int64_t lateness = now_ns - last_render_ns_ - length_ns;
    // A longer gap is a stall (the device starting, the process stopped), which placing the
    // buffer again deals with: the lead is for the callbacks' everyday lateness.
    const std::int64_t counted = lateness > kStallNs ? 0 : lateness;
    lateness_ns_ = std::max(counted, lateness_ns_ - lateness_ns_ / kLatenessFadeDivisor);
  }
  last_render_ns_ = now_ns;
  // Changed only between sounds, where moving the placement cuts nothing short.
  if (synth_.silent() && ring_.empty()) {
    lead_ns_.store(std::max(buffer_ns_, length_ns) + lateness_ns_ + kWakeMarginNs,
                   std::memory_order_relaxed);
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
  const std::int64_t expected_ns = time_of(synth_.position());
  const std::int64_t drift_ns = start_ns - expected_ns;
  if (synth_.silent() && ring_.empty()) {
    base_ns_ = expected_ns + drift_ns / kFollowDivisor;
    base_sample_ = synth_.position();
  } else if (std::abs(drift_ns) > std::max(latency_ns, kStallNs)) {
    // The device stalled or ran away: changes would come far too late or far too early. Callbacks
    // that bunch up only move the sound a little while it lasts; cutting into it would be heard.
    rebase(start_ns);
  }
}

void ToneRenderer::rebase(std::int64_t start_ns) {
  base_ns_ = start_ns;
  base_sample_ = synth_.position();
}

// Some changes found the ring full: their times are gone, so play what is left at once and end
// in the last state pushed, rather than leave a tone on or off for good.
void ToneRenderer::catch_up_after_loss() {
  while (const Change* change = ring_.front()) {
    synth_.set_period(change->period_clocks);
    ring_.pop();
  }
  synth_.set_period(latest_period_.load(std::memory_order_relaxed));
}

std::int64_t ToneRenderer::time_of(std::int64_t sample) const {
  return base_ns_ + floor_div((sample - base_sample_) * kNanosPerSecond, sample_rate());
}

std::int64_t ToneRenderer::sample_of(std::int64_t at_ns) const {
  const std::int64_t offset_ns = std::clamp(at_ns - base_ns_, -kMaxOffsetNs, kMaxOffsetNs);
  return base_sample_ + floor_div(offset_ns * sample_rate() + kNanosPerSecond / 2, kNanosPerSecond);
}

}  // namespace zorb::host
