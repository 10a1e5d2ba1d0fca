/*
 * Renders tones from a SquareSynth into sample buffers and measures their pitch, half lengths,
 * level, edge timing, silence and aliasing. The steady-state checks go through steady_tone(),
 * which throws the first kSettle samples away; pitch and half lengths are then read from
 * interpolated zero crossings. The boundary and silence tests drive the synth by hand, because
 * there the start or the end of a tone is what counts. Periods are in timer clocks, and 0 means no
 * tone.
 */
#include "synth/square_synth.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <ostream>
#include <vector>

#include "support/alias_meter.h"

namespace zorb::host {
namespace {

constexpr std::uint32_t kRate = 48'000;
// About 0.0402 samples at 48 kHz, so a single clock shows only through interpolated crossings.
constexpr double kSamplesPerClock = double{kRate} / SquareSynth::kTimerHz;
constexpr int kSettle = kRate / 2;  // the DC blocker's start-up has died away by then

std::vector<float> render(SquareSynth& synth, std::size_t count) {
  std::vector<float> out(count);
  synth.render(out);
  return out;
}

// Each call starts a new synth, so no phase or filter state carries over from one tone to another.
// kSettle is half a second at 48 kHz and slightly more, 0.54 s, at 44.1 kHz.
std::vector<float> steady_tone(std::uint32_t period, std::size_t count,
                               std::uint32_t rate = kRate) {
  SquareSynth synth(rate);
  synth.set_period(period);
  render(synth, kSettle);
  return render(synth, count);
}

struct Crossing {
  double at;  // sample position, interpolated
  bool rising;
};

std::vector<Crossing> crossings(const std::vector<float>& s) {
  std::vector<Crossing> found;
  for (std::size_t i = 1; i < s.size(); ++i) {
    // Zero counts as high, so the two samples of a crossing always differ and the division below
    // cannot be by zero. From -0.1 to 0.3 the fraction is -0.1 / -0.4 = 0.25.
    if ((s[i - 1] < 0) == (s[i] < 0)) continue;
    const double fraction = s[i - 1] / (s[i - 1] - s[i]);
    found.push_back({static_cast<double>(i - 1) + fraction, s[i] >= 0});
  }
  return found;
}

double measured_hz(const std::vector<float>& s, double rate) {
  std::vector<double> rises;
  for (const Crossing& c : crossings(s)) {
    if (c.rising) rises.push_back(c.at);
  }
  // Whole periods between the first and the last rise, one fewer than the rises; the signal must
  // contain at least two of them.
  const double periods = static_cast<double>(rises.size() - 1);
  return rate * periods / (rises.back() - rises.front());
}

struct PitchCase {
  std::uint32_t period;
  double hz;
  std::uint32_t rate = kRate;
};

std::ostream& operator<<(std::ostream& out, const PitchCase& c) {
  return out << c.period << " clocks at " << c.rate << " Hz";
}

class Pitch : public ::testing::TestWithParam<PitchCase> {};

TEST_P(Pitch, PlaysTheTimerFrequencyOfItsPeriod) {
  // The count equals the rate, so one second is measured and crossing errors at its ends are
  // spread over hundreds of periods.
  const PitchCase& c = GetParam();
  EXPECT_NEAR(measured_hz(steady_tone(c.period, c.rate, c.rate), c.rate), c.hz, 0.02);
}

// 440 Hz asks for floor(1,193,180 / 440) = 2711 clocks, which sound at 440.13 Hz.
INSTANTIATE_TEST_SUITE_P(Periods, Pitch,
                         ::testing::Values(PitchCase{2711, 440.1262}, PitchCase{1355, 880.5771},
                                           PitchCase{149, 8007.9329},
                                           PitchCase{2711, 440.1262, 44'100}),
                         [](const auto& instance) {
                           // 2711 occurs at two rates, and test names must be unique, so the rate
                           // is part of the name.
                           return std::to_string(instance.param.period) + "ClocksAt" +
                                  std::to_string(instance.param.rate) + "Hz";
                         });

// Mean length of the high halves minus that of the low halves, in samples.
double high_minus_low(const std::vector<float>& s) {
  const std::vector<Crossing> cs = crossings(s);
  double high = 0, low = 0;
  int highs = 0, lows = 0;
  // A half is the stretch between two neighbouring crossings, high when the first one rises; the
  // cut halves at both ends of the buffer are left out.
  for (std::size_t i = 1; i < cs.size(); ++i) {
    const double length = cs[i].at - cs[i - 1].at;
    if (cs[i - 1].rising) {
      high += length;
      ++highs;
    } else {
      low += length;
      ++lows;
    }
  }
  return high / highs - low / lows;
}

TEST(SquareSynth, AnOddPeriodIsHighForTheLongerHalf) {
  // 2711 clocks split into 1356 high and 1355 low, one clock or 0.0402 samples apart; 2712 splits
  // evenly.
  EXPECT_NEAR(high_minus_low(steady_tone(2711, kRate)), kSamplesPerClock, 0.003);
  EXPECT_NEAR(high_minus_low(steady_tone(2712, kRate)), 0.0, 0.003);
}

TEST(SquareSynth, PlaysAtAboutMinus12Dbfs) {
  float peak = 0;
  for (float v : steady_tone(2711, kRate)) peak = std::max(peak, std::abs(v));
  const double dbfs = 20 * std::log10(peak);
  // The bounds allow peaks from about 0.224 to 0.316 of full scale.
  EXPECT_GT(dbfs, -13.0);
  EXPECT_LT(dbfs, -10.0);
}

class Boundary : public ::testing::TestWithParam<int> {};

TEST_P(Boundary, AToneStartsAtTheSampleItIsSetAt) {
  const auto at = static_cast<std::size_t>(GetParam());
  SquareSynth synth(kRate);
  render(synth, at);
  synth.set_period(2711);
  const std::vector<float> s = render(synth, 64);
  const int edge = SquareSynth::kDelaySamples;  // the edge's middle, counted from `at`
  EXPECT_EQ(s[0], 0.0f);                        // nothing reaches back before the change
  EXPECT_NEAR(s[edge], SquareSynth::kAmplitude / 2, 1e-3);
  EXPECT_LT(s[edge - 1], s[edge]);
  EXPECT_GT(s[edge + 1], s[edge]);
}

TEST_P(Boundary, ANewToneBeginsItsFirstHighHalfAtTheSampleItIsSetAt) {
  const auto at = static_cast<std::size_t>(GetParam());
  SquareSynth synth(kRate);
  synth.set_period(1807);
  render(synth, kSettle + at);
  synth.set_period(2711);
  const std::vector<float> s = render(synth, 400);
  // Wherever the old wave stood, the new one is high from the change on and first falls after
  // ceil(2711 / 2) = 1356 clocks.
  const double fall = SquareSynth::kDelaySamples + 1356 * kSamplesPerClock;
  double first_fall = -1;
  for (const Crossing& c : crossings(s)) {
    // A fall up to one sample after the delay may still belong to the old wave, so the search
    // starts past it. The expected one lies 1356 x 0.0402 = 54.5 samples after the delay.
    if (!c.rising && c.at > SquareSynth::kDelaySamples + 1) {
      first_fall = c.at;
      break;
    }
  }
  EXPECT_NEAR(first_fall, fall, 0.2);
}

INSTANTIATE_TEST_SUITE_P(Positions, Boundary, ::testing::Values(1000, 1001, 1017, 4093),
                         [](const auto& instance) {
                           return "Sample" + std::to_string(instance.param);
                         });

TEST(SquareSynth, BetweenNotesOnlyTheDcBlockerSettles) {
  SquareSynth synth(kRate);
  synth.set_period(2711);
  render(synth, 4800);
  synth.set_period(0);
  const std::vector<float> gap = render(synth, 4800);
  // Once the last edge's band-limited tail has passed, no sound is made: the output only decays.
  const int quiet = 2 * SquareSynth::kDelaySamples + 1;
  const float first = gap[quiet];
  EXPECT_LT(std::abs(first), 0.1 * SquareSynth::kAmplitude);
  // The magnitude must not grow and the sign must hold; 1e-9 forgives rounding between
  // neighbouring floats.
  for (std::size_t i = quiet + 1; i < gap.size(); ++i) {
    ASSERT_LT(std::abs(gap[i]), std::abs(gap[i - 1]) + 1e-9f) << i;
    ASSERT_EQ(gap[i] < 0, first < 0) << i;
  }
}

TEST(SquareSynth, IsExactlySilentBeforeAnyTone) {
  SquareSynth synth(kRate);
  // Compared exactly: before the first tone there may be no offset or start-up transient, however
  // small.
  for (float v : render(synth, 4096)) ASSERT_EQ(v, 0.0f);
}

struct AudibleCase {
  std::uint32_t period;
  bool audible;
};

std::ostream& operator<<(std::ostream& out, const AudibleCase& c) {
  return out << c.period << " clocks";
}

class Audible : public ::testing::TestWithParam<AudibleCase> {};

TEST_P(Audible, PeriodsTooShortToHearAreSilence) {
  float peak = 0;
  for (float v : steady_tone(GetParam().period, 4096)) peak = std::max(peak, std::abs(v));
  // 50 clocks (23.9 kHz) still plays, though its band-limiting leaves little of it.
  EXPECT_EQ(peak > 0.0f, GetParam().audible);
}

INSTANTIATE_TEST_SUITE_P(Periods, Audible,
                         ::testing::Values(AudibleCase{0, false}, AudibleCase{1, false},
                                           AudibleCase{49, false}, AudibleCase{50, true}),
                         [](const auto& instance) {
                           return std::to_string(instance.param.period) + "Clocks";
                         });

struct AliasingCase {
  std::uint32_t period;
  std::uint32_t rate;
};

std::ostream& operator<<(std::ostream& out, const AliasingCase& c) {
  return out << c.period << " clocks at " << c.rate << " Hz";
}

class Aliasing : public ::testing::TestWithParam<AliasingCase> {};

TEST_P(Aliasing, StaysBelowMinus80Dbc) {
  const auto [period, rate] = GetParam();
  const std::vector<float> s = steady_tone(period, 65536, rate);
  const double dbc = testing::AliasMeter::aliasing_dbc(s, rate, 1193182.0 / period);
  // Recorded before the check, so the test report holds the figure on success and failure alike.
  RecordProperty("aliasing_dbc", std::to_string(dbc));
  EXPECT_LT(dbc, -80.0);
}

// 440 Hz and 8 kHz, and the worst cases at 44.1 kHz, where less room is left above 20 kHz.
INSTANTIATE_TEST_SUITE_P(Periods, Aliasing,
                         ::testing::Values(AliasingCase{2711, 48'000}, AliasingCase{149, 48'000},
                                           AliasingCase{2711, 44'100}, AliasingCase{99, 44'100}),
                         [](const auto& instance) {
                           return std::to_string(instance.param.period) + "ClocksAt" +
                                  std::to_string(instance.param.rate) + "Hz";
                         });

}  // namespace
}  // namespace zorb::host
