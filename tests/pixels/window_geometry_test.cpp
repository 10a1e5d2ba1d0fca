/*
 * These tests pin down the arithmetic that places the picture in a window, chooses how to scale it
 * and picks the first window size. The expected values rest on a 720 x 400 picture shown at 4:3,
 * which makes 720 x 540 the size of scale one.
 */
#include "pixels/window_geometry.h"

#include <gtest/gtest.h>

#include "support/param_names.h"

namespace zorb::host {
namespace {

struct LetterboxCase {
  const char* name;
  int w, h;
  PixelRect place;
};

// GoogleTest finds this overload by its name and prints the case's name in failure messages.
void PrintTo(const LetterboxCase& c, std::ostream* os) {
  *os << c.name;
}

class Letterbox : public ::testing::TestWithParam<LetterboxCase> {};

TEST_P(Letterbox, ShowsThePictureAtFourToThreeInTheMiddle) {
  EXPECT_EQ(letterbox(GetParam().w, GetParam().h), GetParam().place);
}

// At 1920 x 1080 the height limits the picture: 1080 * 4 / 3 = 1440 wide, with (1920 - 1440) / 2 =
// 240 on the left. At 800 x 900 the width does: 600 high, with 150 above.
INSTANTIATE_TEST_SUITE_P(
    Drawables, Letterbox,
    ::testing::Values(LetterboxCase{"AtScaleOne", 720, 540, {0, 0, 720, 540}},
                      LetterboxCase{"FullHdBarsAtTheSides", 1920, 1080, {240, 0, 1440, 1080}},
                      LetterboxCase{"TallBarsAboveAndBelow", 800, 900, {0, 150, 800, 600}},
                      LetterboxCase{"HighDpiTwiceOver", 1440, 1080, {0, 0, 1440, 1080}},
                      LetterboxCase{"OddSizeRounded", 721, 540, {0, 0, 720, 540}},
                      LetterboxCase{"Empty", 0, 0, {0, 0, 0, 0}}),
    testing::ByName());

TEST(Scaling, SharpAtWholeMultiplesAndEnlargedByWholeFactorsThenFilteredElsewhere) {
  struct Case {
    PixelRect place;
    Scaling scaling;
  };
  // The factors are the place's size over 720 x 400, rounded up: 1000 x 750 gives 1.39 and 1.88,
  // so 2 and 2.
  const Case cases[] = {
      {{0, 0, 720, 540}, {}},
      {{240, 0, 1440, 1080}, {}},
      {{0, 0, 2160, 1620}, {}},
      {{0, 0, 1000, 750}, {true, 2, 2}},   // between multiples
      {{0, 0, 1920, 1440}, {true, 3, 4}},  // the picture's 400 rows need four times to fill it
      {{0, 0, 480, 360}, {true, 1, 1}},    // below 720 x 540: filtered down from the picture
      {{0, 0, 360, 270}, {true, 1, 1}},    // the window's smallest
      {{0, 0, 720, 539}, {true, 1, 2}},    // not 4:3, so not a multiple
      {{0, 0, 0, 0}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(scaling_for(c.place), c.scaling) << c.place.w << " x " << c.place.h;
  }
}

TEST(InitialScale, TheLargestWholeMultipleThatFitsWithItsFrameAndAtLeastOne) {
  EXPECT_EQ(initial_scale(1280, 1024), 1);
  EXPECT_EQ(initial_scale(1920, 1050), 1);
  // 1400 / 540 is 2.59, so the height allows two, though the width would allow three.
  EXPECT_EQ(initial_scale(2560, 1400), 2);
  EXPECT_EQ(initial_scale(3840, 2130), 3);
  EXPECT_EQ(initial_scale(1440, 1080), 1) << "a 1080-pixel window leaves no room for its frame";
  EXPECT_EQ(initial_scale(640, 480), 1);
}

}  // namespace
}  // namespace zorb::host
