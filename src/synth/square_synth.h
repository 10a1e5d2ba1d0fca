#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "synth/blep_table.h"

namespace zorb::host {

// The speaker as audio samples: the square wave of the PC timer, band-limited, DC-blocked and at
// about -12 dBFS. Pure rendering, no device; the caller sets each change when position() has
// reached the sample it belongs to.
class SquareSynth {
 public:
  static constexpr std::int64_t kTimerHz = 1'193'182;
  // Shorter periods (above about 23.9 kHz) are above hearing and play as silence.
  static constexpr std::uint32_t kShortestPeriod = 50;
  // Edges are band-limited symmetrically, so the output runs this many samples behind.
  static constexpr int kDelaySamples = BlepTable::kTaps / 2;
  static constexpr double kAmplitude = 0.25;

  explicit SquareSynth(std::uint32_t sample_rate);

  // Everything that moves as samples are made: a copy taken at one sample, restored later,
  // renders from that sample again exactly as the first time.
  struct State {
    std::uint32_t period_clocks = 0;
    std::int64_t period_units = 0;
    std::int64_t high_units = 0;
    std::int64_t phase = 0;  // into the period, at the sample to be made next
    double level = 0.0;
    std::array<double, BlepTable::kTaps> pending{};  // indexed by sample number modulo kTaps
    std::int64_t position = 0;
    double dc_in = 0.0;
    double dc_out = 0.0;
  };

  std::uint32_t sample_rate() const { return rate_; }
  // Output samples rendered so far.
  std::int64_t position() const { return state_.position; }
  const State& state() const { return state_; }
  void restore(const State& state) { state_ = state; }

  // From the current position on: a square wave of `period_clocks` timer clocks, high for
  // ceil(N / 2) clocks and low for floor(N / 2), starting high; 0 (or a period too short to hear)
  // is silence. The edge is centred on output sample position() + kDelaySamples. The period that
  // already sounds again changes nothing, so the wave keeps its phase.
  void set_period(std::uint32_t period_clocks);
  bool silent() const { return state_.period_units == 0; }

  void render(std::span<float> out);

 private:
  float next_sample();
  void advance_phase(std::int64_t first_tap);
  void add_edge(double height, std::int64_t first_tap, double before);
  double block_dc(double x);

  BlepTable blep_;
  std::uint32_t rate_;
  std::int64_t units_per_sample_;  // phase is counted in 1 / units_per_clock_ timer clocks
  std::int64_t units_per_clock_;
  double dc_pole_;
  State state_;
};

}  // namespace zorb::host
