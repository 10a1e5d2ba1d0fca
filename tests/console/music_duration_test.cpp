/*
 * Checks the arithmetic that turns tempo, note length, dots and articulation into sound units and
 * then ticks, and the separate path from a tone's duration to units. A note's numbers run from
 * note_units through dotted_units and split_note to units_to_ticks, with fractions dropped on the
 * way, while tone_length rounds halves to even. Values out of range are either capped or raise a
 * RuntimeError whose site tells the cause.
 */
#include "console/music_duration.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "console/music_sites.h"
#include "console/runtime_error.h"

namespace zorb {
namespace {

TEST(MusicDuration, NoteUnitsAtTempoAndLength) {
  // The results agree with 96000 / (tempo * length), fraction dropped: 96000 / (255 * 64) = 5.88
  // gives 5.
  EXPECT_EQ(note_units(120, 4), 200);
  EXPECT_EQ(note_units(255, 62), 6);
  EXPECT_EQ(note_units(255, 64), 5);
  EXPECT_EQ(note_units(32, 1), 3000);
}

TEST(MusicDuration, EachDotAddsHalfOfThePreviousAddition) {
  struct Case {
    int units, dots, total;
  };
  // Each halving drops its fraction, so 7 with two dots is 7 + 3 + 1 = 11 and further dots add 0.
  for (const Case c : {Case{200, 0, 200}, Case{200, 1, 300}, Case{200, 2, 350}, Case{200, 3, 375},
                       Case{7, 2, 11}, Case{7, 5, 11}, Case{3000, 1000, 5993}}) {
    EXPECT_EQ(dotted_units(c.units, c.dots), c.total) << c.units << " with " << c.dots;
  }
}

TEST(MusicDuration, DottedTotalAboveSixteenBitsIsFatal) {
  // 43690 + 21845 is exactly 65535; one unit more makes 65536.
  EXPECT_EQ(dotted_units(43'690, 1), 65'535);
  try {
    dotted_units(43'691, 1);
    FAIL();
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.site().offset, music_site::kDottedTooLong);
  }
}

TEST(MusicDuration, ArticulationSplitsANoteIntoSoundingPartAndTail) {
  struct Case {
    int units;
    Articulation articulation;
    int sounding, tail;
  };
  // The parts are cut down separately, so 6 units become 5 and 0 and one unit is lost. A sounding
  // part that would be 0 is raised to 1.
  for (const Case c :
       {Case{200, Articulation::Normal, 175, 25}, Case{200, Articulation::Staccato, 150, 50},
        Case{200, Articulation::Legato, 200, 0}, Case{6, Articulation::Normal, 5, 0},
        Case{1, Articulation::Normal, 1, 0}, Case{1, Articulation::Staccato, 1, 0}}) {
    const NoteSplit split = split_note(c.units, c.articulation);
    EXPECT_EQ(split.sounding, c.sounding) << c.units;
    EXPECT_EQ(split.tail, c.tail) << c.units;
  }
}

TEST(MusicDuration, TicksAreUnitsAndAHalfCappedAtSixteenBits) {
  EXPECT_EQ(units_to_ticks(5), 7);
  EXPECT_EQ(units_to_ticks(175), 262);
  EXPECT_EQ(units_to_ticks(25), 37);
  EXPECT_EQ(units_to_ticks(43'690), 65'535);
  EXPECT_EQ(units_to_ticks(65'535), 65'535);
}

TEST(MusicDuration, HalvesRoundToEven) {
  struct Case {
    double value, rounded;
  };
  for (const Case c : {Case{0.5, 0}, Case{1.5, 2}, Case{2.5, 2}, Case{5.5, 6}, Case{16.5, 16},
                       Case{2.4999, 2}, Case{2.5001, 3}, Case{65'535.5, 65'536}}) {
    EXPECT_EQ(round_half_even(c.value), c.rounded) << c.value;
  }
}

TEST(MusicDuration, ToneDurationsInSoundUnits) {
  struct Case {
    float duration;
    int units;
  };
  // A duration of 1 is 22 units: 0.25 gives 5.5, rounded to 6, but 0.75 gives 16.5, rounded to 16.
  // 3000 would give 66000 and is capped.
  for (const Case c : {Case{1.0F, 22}, Case{0.01F, 0}, Case{0.02F, 0}, Case{0.25F, 6},
                       Case{0.75F, 16}, Case{4.55F, 100}, Case{65'535.0F, 65'535},
                       Case{65'535.4F, 65'535}, Case{3'000.0F, 65'535}}) {
    const ToneLength length = tone_length(c.duration);
    EXPECT_FALSE(length.stops_sound);
    EXPECT_EQ(length.units, c.units) << c.duration;
  }
  EXPECT_TRUE(tone_length(0.0F).stops_sound);
}

TEST(MusicDuration, NegativeAndOverlongToneDurationsAreFatal) {
  constexpr float kInf = std::numeric_limits<float>::infinity();
  struct Case {
    float duration;
    std::uint16_t site;
  };
  // -0.0 compares equal to zero, so its sign has to be tested apart. 65535.5 rounds to the even
  // 65536, one above the limit, and NaN takes the too-long site.
  for (const Case c :
       {Case{-1.0F, music_site::kToneNegativeDuration},
        Case{-0.0F, music_site::kToneNegativeDuration},
        Case{-kInf, music_site::kToneNegativeDuration}, Case{65'535.5F, music_site::kToneTooLong},
        Case{65'536.0F, music_site::kToneTooLong}, Case{3.0e9F, music_site::kToneTooLong},
        Case{kInf, music_site::kToneTooLong}, Case{std::nanf(""), music_site::kToneTooLong}}) {
    try {
      tone_length(c.duration);
      FAIL() << c.duration << " was accepted";
    } catch (const RuntimeError& error) {
      EXPECT_EQ(error.number(), kIllegalFunctionCall);
      EXPECT_EQ(error.site().offset, c.site) << c.duration;
    }
  }
}

}  // namespace
}  // namespace zorb
