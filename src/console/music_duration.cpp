/*
 * Works out how long notes and tones last, without keeping any state. A note passes through
 * note_units, dotted_units and split_note, and each part then goes to units_to_ticks; a tone
 * replaces the first three steps with tone_length. Divisions round down, so the order of the steps
 * affects the result.
 */
#include "console/music_duration.h"

#include <algorithm>
#include <cmath>

#include "console/music_sites.h"

namespace zorb {

namespace {
// 400 units a second times 60 seconds times 4 quarters: tempo 120 and length 4 give 96,000 / 480 =
// 200 units.
constexpr int kUnitsPerWholeAtTempoOne = 96'000;
constexpr int kUnitsPerClockTick = 22;
constexpr double kMaxToneClockTicks = 65'535.0;
}  // namespace

int note_units(int tempo, int length) {
  return kUnitsPerWholeAtTempoOne / (tempo * length);
}

int dotted_units(int units, int dots) {
  int total = units;
  int addition = units;
  for (int i = 0; i < dots && addition > 0; ++i) {
    addition /= 2;
    total += addition;
  }
  if (total > kMaxUnits) music_site::fail(music_site::kDottedTooLong);
  return total;
}

NoteSplit split_note(int units, Articulation articulation) {
  int sounding = units;
  if (articulation == Articulation::Normal) sounding = units * 7 / 8;
  if (articulation == Articulation::Staccato) sounding = units * 3 / 4;
  // Both parts are rounded down on their own, so a short note may lose a unit: 7/8 and 1/8 of
  // 6 units are 5 and 0.
  const int tail = articulation == Articulation::Legato   ? 0
                   : articulation == Articulation::Normal ? units / 8
                                                          : units / 4;
  // At least one unit sounds, since an entry needs at least one tick.
  return NoteSplit{std::max(sounding, 1), tail};
}

std::uint16_t units_to_ticks(int units) {
  return static_cast<std::uint16_t>(std::min(units + units / 2, kMaxUnits));
}

double round_half_even(double value) {
  const double rounded = std::round(value);
  // std::round takes halves away from zero, so a half is rounded at half its size: 2.5 gives 2 *
  // round(1.25) = 2.
  if (std::fabs(value - std::trunc(value)) == 0.5) return 2.0 * std::round(value / 2.0);
  return rounded;
}

ToneLength tone_length(float duration) {
  // signbit also catches -0.0, which would pass a test for less than zero.
  if (std::signbit(duration)) music_site::fail(music_site::kToneNegativeDuration);
  if (duration == 0.0F) return ToneLength{true, 0};
  // NaN fails here too: it compares false with every bound.
  if (!(round_half_even(duration) <= kMaxToneClockTicks)) {
    music_site::fail(music_site::kToneTooLong);
  }
  const double units = round_half_even(static_cast<double>(duration) * kUnitsPerClockTick);
  return ToneLength{false, static_cast<int>(std::min(units, static_cast<double>(kMaxUnits)))};
}

}  // namespace zorb
