#include "console/music_pitch.h"

#include <array>

namespace zorb {

namespace {
constexpr std::array<int, kNotesPerOctave> kTopOctaveHz{4186, 4435, 4699, 4978, 5274, 5588,
                                                        5920, 6272, 6645, 7040, 7459, 7902};
// The speaker divides this by the period; it is 2 below the timer's own rate, as the speaker's
// driver has always computed it.
constexpr std::uint32_t kPeriodDividend = 1'193'180;
}  // namespace

int note_frequency(int octave, int index) {
  const int value = kTopOctaveHz.at(static_cast<std::size_t>(index));
  const int shift = kTopOctave - octave;
  if (shift == 0) return value;
  return (value >> shift) + ((value >> (shift - 1)) & 1);
}

std::uint32_t timer_period(int frequency) {
  if (frequency <= 0) return 0;
  return kPeriodDividend / static_cast<std::uint32_t>(frequency);
}

}  // namespace zorb
