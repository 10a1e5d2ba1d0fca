#pragma once

#include <cstdint>

namespace zorb {

inline constexpr int kNotesPerOctave = 12;
inline constexpr int kTopOctave = 6;

// Frequency in Hz of note `index` (0 = C to 11 = B) of `octave` (0 to 6): the octave-6 value
// halved once per octave below, rounded half up.
int note_frequency(int octave, int index);

// The speaker's square-wave period in timer clocks for a frequency in Hz; 0 (silence) for 0.
std::uint32_t timer_period(int frequency);

}  // namespace zorb
