#include "synth/square_synth.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <numeric>

namespace zorb::host {

namespace {

// The band-limiting kernel reaches its stop band this far (in cycles per sample) above its
// cutoff. The stop band has to begin where harmonics would fold back below 20 kHz: at 28 kHz for
// 48 kHz, at 24.1 kHz for 44.1 kHz.
constexpr double kTransition = 0.173;
constexpr double kHighestCutoff = 0.41;
constexpr double kLowestCutoff = 0.2;  // for rates too low to keep 20 kHz clean at all
constexpr double kAudibleHz = 20'000.0;
constexpr double kBeta = 9.5;
constexpr double kDcCornerHz = 15.0;
// Far below float's resolution: keeps the DC blocker's decay out of denormals during silence.
constexpr double kFlushBelow = 1e-30;

double cutoff_for(std::uint32_t sample_rate) {
  return std::clamp(1.0 - kAudibleHz / sample_rate - kTransition, kLowestCutoff, kHighestCutoff);
}

std::size_t slot(std::int64_t sample) {
  return static_cast<std::size_t>(sample) % BlepTable::kTaps;
}

}  // namespace

SquareSynth::SquareSynth(std::uint32_t sample_rate)
    : blep_(cutoff_for(sample_rate), kBeta),
      rate_(sample_rate),
      units_per_sample_(kTimerHz / std::gcd(kTimerHz, std::int64_t{sample_rate})),
      units_per_clock_(std::int64_t{sample_rate} / std::gcd(kTimerHz, std::int64_t{sample_rate})),
      dc_pole_(1.0 - 2.0 * std::numbers::pi * kDcCornerHz / sample_rate) {}

void SquareSynth::set_period(std::uint32_t period_clocks) {
  if (period_clocks < kShortestPeriod) period_clocks = 0;
  if (period_clocks == period_clocks_) return;
  period_clocks_ = period_clocks;
  period_units_ = std::int64_t{period_clocks} * units_per_clock_;
  high_units_ = std::int64_t{(period_clocks + 1) / 2} * units_per_clock_;
  phase_ = 0;
  const double level = period_clocks == 0 ? 0.0 : kAmplitude;
  // The sample to be made next is position_ + kDelaySamples; its edge falls exactly on it.
  if (level != level_) add_edge(level - level_, position_, 0.0);
  level_ = level;
}

void SquareSynth::render(std::span<float> out) {
  for (float& sample : out) sample = next_sample();
}

float SquareSynth::next_sample() {
  const std::int64_t made = position_ + kDelaySamples;
  pending_[slot(made)] += level_;
  const double value = pending_[slot(position_)];
  pending_[slot(position_)] = 0.0;
  ++position_;
  advance_phase(position_);
  return static_cast<float>(block_dc(value));
}

// Moves the phase on by one sample, adding the residual of every edge it passes: edges between
// the sample just made and the next one.
void SquareSynth::advance_phase(std::int64_t first_tap) {
  if (period_units_ == 0) return;
  std::int64_t end = phase_ + units_per_sample_;
  for (;;) {
    const std::int64_t edge = phase_ < high_units_ ? high_units_ : period_units_;
    if (edge > end) break;
    const double before = static_cast<double>(end - edge) / static_cast<double>(units_per_sample_);
    const bool falling = edge == high_units_;
    add_edge(falling ? -2.0 * kAmplitude : 2.0 * kAmplitude, first_tap, before);
    level_ = falling ? -kAmplitude : kAmplitude;
    if (falling) {
      phase_ = high_units_;
    } else {
      phase_ = 0;
      end -= period_units_;
    }
  }
  phase_ = end;
}

// An edge of `height` lying `before` samples ahead of sample first_tap + 8, which is the first
// sample to carry its full height.
void SquareSynth::add_edge(double height, std::int64_t first_tap, double before) {
  const BlepTable::Residuals residuals = blep_.residuals(before);
  std::int64_t tap = first_tap;
  for (const double residual : residuals) pending_[slot(tap++)] += height * residual;
}

double SquareSynth::block_dc(double x) {
  double y = x - dc_in_ + dc_pole_ * dc_out_;
  if (std::abs(y) < kFlushBelow) y = 0.0;
  dc_in_ = x;
  dc_out_ = y;
  return y;
}

}  // namespace zorb::host
