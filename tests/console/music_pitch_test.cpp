/*
 * Checks how an octave and a note index become a frequency, and how a frequency becomes a timer
 * period.
 */
#include "console/music_pitch.h"

#include <gtest/gtest.h>

namespace zorb {
namespace {

TEST(MusicPitch, OctaveSixValuesHalvedAndRoundedHalfUp) {
  struct Case {
    int octave, index, hz;
  };
  // Rounding happens once, after all the halving: 4186 / 64 = 65.4 gives 65, where rounding at
  // each octave would end at 66.
  for (const Case c : {Case{6, 0, 4186}, Case{6, 11, 7902}, Case{5, 4, 2637}, Case{5, 2, 2350},
                       Case{4, 0, 1047}, Case{4, 7, 1568}, Case{2, 9, 440}, Case{1, 0, 131},
                       Case{1, 11, 247}, Case{0, 0, 65}, Case{0, 11, 123}}) {
    EXPECT_EQ(note_frequency(c.octave, c.index), c.hz) << c.octave << "/" << c.index;
  }
}

TEST(MusicPitch, TimerPeriodOfAFrequency) {
  EXPECT_EQ(timer_period(440), 2711U);
  EXPECT_EQ(timer_period(37), 32'248U);
  EXPECT_EQ(timer_period(32'767), 36U);
  EXPECT_EQ(timer_period(800), 1491U);
  // Frequency 0 must not reach a division; it gives period 0, which stands for silence.
  EXPECT_EQ(timer_period(0), 0U);
}

}  // namespace
}  // namespace zorb
