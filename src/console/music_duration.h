#pragma once

#include <cstdint>

#include "console/music_state.h"

namespace zorb {

// Durations are first worked out in sound units (nominally 1/400 s) and then turned into engine
// ticks; both are capped at 16 bits.
inline constexpr int kMaxUnits = 65'535;

// Sound units of a note or pause of length n (1 to 64) at a tempo (32 to 255).
int note_units(int tempo, int length);

// Units after `dots` dots, each adding half of the previous addition. Raises RuntimeError 5 when
// the total exceeds kMaxUnits.
int dotted_units(int units, int dots);

// The sounding part of a note and its silent tail, in units.
struct NoteSplit {
  int sounding;
  int tail;
};
NoteSplit split_note(int units, Articulation articulation);

// Engine ticks of an entry of `units` sound units.
std::uint16_t units_to_ticks(int units);

// A tone duration in PC clock ticks (18.2 a second) in sound units. `stops_sound` is set for a
// duration of exactly +0; `units` may be 0 for durations too short to play. Raises RuntimeError 5
// for a negative duration and one that rounds to more than 65,535 clock ticks.
struct ToneLength {
  bool stops_sound;
  int units;
};
ToneLength tone_length(float duration);

// Nearest whole number, halves to the even neighbour.
double round_half_even(double value);

}  // namespace zorb
