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
  if (period_clocks == state_.period_clocks) return;
  state_.period_clocks = period_clocks;
  state_.period_units = std::int64_t{period_clocks} * units_per_clock_;
  state_.high_units = std::int64_t{(period_clocks + 1) / 2} * units_per_clock_;
  state_.phase = 0;
  const double level = period_clocks == 0 ? 0.0 : kAmplitude;
  // The sample to be made next is state_.position + kDelaySamples; its edge falls exactly on it.
  if (level != state_.level) add_edge(level - state_.level, state_.position, 0.0);
  state_.level = level;
}

void SquareSynth::render(std::span<float> out) {
  for (float& sample : out) sample = next_sample();
}

float SquareSynth::next_sample() {
  const std::int64_t made = state_.position + kDelaySamples;
  state_.pending[slot(made)] += state_.level;
  const double value = state_.pending[slot(state_.position)];
  state_.pending[slot(state_.position)] = 0.0;
  ++state_.position;
  advance_phase(state_.position);
  return static_cast<float>(block_dc(value));
}

// Moves the phase on by one sample, adding the residual of every edge it passes: edges between
// the sample just made and the next one.
void SquareSynth::advance_phase(std::int64_t first_tap) {
  if (state_.period_units == 0) return;
  std::int64_t end = state_.phase + units_per_sample_;
  for (;;) {
    const std::int64_t edge =
        state_.phase < state_.high_units ? state_.high_units : state_.period_units;
    if (edge > end) break;
    const double before = static_cast<double>(end - edge) / static_cast<double>(units_per_sample_);
    const bool falling = edge == state_.high_units;
    add_edge(falling ? -2.0 * kAmplitude : 2.0 * kAmplitude, first_tap, before);
    state_.level = falling ? -kAmplitude : kAmplitude;
    if (falling) {
      state_.phase = state_.high_units;
    } else {
      state_.phase = 0;
      end -= state_.period_units;
    }
  }
  state_.phase = end;
}

// An edge of `height` lying `before` samples ahead of sample first_tap + 8, which is the first
// sample to carry its full height.
void SquareSynth::add_edge(double height, std::int64_t first_tap, double before) {
  const BlepTable::Residuals residuals = blep_.residuals(before);
  std::int64_t tap = first_tap;
  for (const double residual : residuals) state_.pending[slot(tap++)] += height * residual;
}

double SquareSynth::block_dc(double x) {
  double y = x - state_.dc_in + dc_pole_ * state_.dc_out;
  if (std::abs(y) < kFlushBelow) y = 0.0;
  state_.dc_in = x;
  state_.dc_out = y;
  return y;
}

}  // namespace zorb::host
