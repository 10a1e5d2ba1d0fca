/*
 * Checks a Rasteriser's pixels mainly against reference_pixels() for the same picture;
 * first_difference() gives an empty string when the two agree. Some tests also read single pixels,
 * which pins a number of colours and positions directly. As draw() works from what it drew before,
 * the tests of redrawing give one rasteriser a series of pictures, while drawn_fresh() starts from
 * a new one. The result of draw() is tested too: it reports changed pixels, not changed cells.
 */
#include "pixels/rasteriser.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

#include "console/cp437.h"
#include "pixels/text_mode_reference.h"
#include "support/expected_screen.h"
#include "support/screen_picture.h"

namespace zorb::host {
namespace {

using testing::first_difference;
using testing::reference_pixels;

constexpr std::uint8_t kBlink = 0x80;

// Foregrounds from 16 up set the blink bit and keep their low four bits as the colour; the
// background keeps three bits, as the fourth would fall on the blink bit. So attribute(28, 10) is
// 0x80 | 2 << 4 | 12, or 0xAC.
std::uint8_t attribute(int fg, int bg) {
  return static_cast<std::uint8_t>((fg >= 16 ? kBlink : 0) | (bg % 8) << 4 | (fg % 16));
}

// Copies the pixels so that they outlive the rasteriser, which in drawn_fresh() is a local.
std::vector<std::uint8_t> drawn(const Rasteriser& rasteriser) {
  const auto pixels = rasteriser.pixels();
  return {pixels.begin(), pixels.end()};
}

std::vector<std::uint8_t> drawn_fresh(const Picture& picture, bool blink_shown) {
  Rasteriser rasteriser;
  rasteriser.draw(picture, blink_shown);
  return drawn(rasteriser);
}

// The screen pixel's colour as 0xRRGGBB, and whether it is opaque.
std::uint32_t rgb_at(const Rasteriser& rasteriser, int x, int y) {
  const std::uint8_t* pixel =
      &rasteriser.pixels()[static_cast<std::size_t>(y) * Rasteriser::kPitch +
                           static_cast<std::size_t>(x) * 4];
  EXPECT_EQ(pixel[3], 255) << x << ", " << y;
  return static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
}

// Codes run on row by row from the top left: at width 40 code 65 goes to row 2, column 26, and the
// last 16 codes stand in row 7. The cells after them stay as Picture makes them.
Picture all_codes(int width, std::uint8_t attr) {
  Picture picture;
  picture.width = width;
  for (int code = 0; code < 256; ++code) {
    picture.at(1 + code / width, 1 + code % width) = Cell{static_cast<std::uint8_t>(code), attr};
  }
  return picture;
}

TEST(Rasteriser, EveryGlyphShowsAsTheFontTableDrawsItInEachColourPair) {
  for (const auto& [fg, bg] : {std::pair{14, 1}, {0, 7}, {15, 4}, {10, 0}}) {
    SCOPED_TRACE(std::to_string(fg) + " on " + std::to_string(bg));
    const Picture picture = all_codes(80, attribute(fg, bg));
    EXPECT_EQ(first_difference(drawn_fresh(picture, true), reference_pixels(picture, true)), "");
  }
}

TEST(Rasteriser, NinthColumnRepeatsTheEighthForLineDrawingCodesAndIsBlankForOthers) {
  struct Case {
    std::uint8_t code;
    bool repeats;
  };
  // 0xB1, 0xB2 and 0xDC light their eighth column too, so a blank ninth is seen to be blank.
  const Case cases[] = {{0xB1, false}, {0xB2, false}, {0xBF, false}, {0xC0, true},
                        {0xC3, true},  {0xC4, true},  {0xDB, true},  {0xDF, true},
                        {0xE0, false}, {0xFE, false}, {'A', false},  {0xDC, true}};
  for (const Case& c : cases) {
    Picture picture;
    picture.at(1, 1) = Cell{c.code, attribute(15, 1)};
    Rasteriser rasteriser;
    rasteriser.draw(picture, true);
    // Compares x 7 and x 8 of the top left cell. The background is blue, so a blank ninth column
    // differs from a lit eighth; 0xBF and 0xE0 are the codes just outside the range 0xC0 to 0xDF,
    // whose members here repeat.
    for (int y = 0; y < 16; ++y) {
      const std::uint32_t eighth = rgb_at(rasteriser, 7, y);
      const std::uint32_t expected = c.repeats ? eighth : testing::kTextModeRgb[1];
      EXPECT_EQ(rgb_at(rasteriser, 8, y), expected) << "code " << int{c.code} << ", row " << y;
    }
  }
}

TEST(Rasteriser, FortyColumnsDoubleEveryGlyphPixelAcrossTheWholeWidth) {
  const Picture picture = all_codes(40, attribute(11, 5));
  Rasteriser rasteriser;
  rasteriser.draw(picture, true);
  EXPECT_EQ(first_difference(drawn(rasteriser), reference_pixels(picture, true)), "");
  // The last cell of a row ends at the picture's right edge: a full block runs to x 719.
  Picture line;
  line.width = 40;
  line.at(1, 40) = Cell{0xDB, attribute(15, 0)};
  rasteriser.draw(line, true);
  for (int x = 39 * 18; x < 720; ++x) EXPECT_EQ(rgb_at(rasteriser, x, 8), 0xFFFFFFu) << x;
}

TEST(Rasteriser, BlinkingCellsShowTheirForegroundInOnePhaseAndOnlyTheirBackgroundInTheOther) {
  Picture picture = all_codes(80, attribute(28, 10));  // blinking light red on green
  picture.at(10, 1) = Cell{'X', attribute(14, 1)};     // steady
  for (const bool shown : {true, false}) {
    SCOPED_TRACE(shown ? "shown" : "hidden");
    EXPECT_EQ(first_difference(drawn_fresh(picture, shown), reference_pixels(picture, shown)), "");
  }
  Rasteriser rasteriser;
  rasteriser.draw(picture, false);
  // The third cell holds code 2, a face with many lit pixels, so a hidden phase that left any of
  // them would show against the green background.
  for (int y = 0; y < 16; ++y) {
    for (int x = 0; x < 9; ++x) EXPECT_EQ(rgb_at(rasteriser, x + 9 * 2, y), 0x00AA00u);
  }
  // Without the blink bit the cells must look as blinking ones do in their shown phase. The
  // rasteriser last drew the hidden phase, so this also tests that a change of phase alone redraws
  // them.
  Picture steady = picture;
  for (Cell& cell : steady.cells) cell.attr &= static_cast<std::uint8_t>(~kBlink);
  rasteriser.draw(picture, true);
  EXPECT_EQ(first_difference(drawn(rasteriser), drawn_fresh(steady, true)), "");
}

TEST(Rasteriser, EachForegroundAndBackgroundShowsItsPaletteColour) {
  Picture picture;
  for (int colour = 0; colour < 16; ++colour) {
    picture.at(1, colour + 1) = Cell{0xDB, attribute(colour, 0)};  // a full block
    if (colour < 8) picture.at(2, colour + 1) = Cell{' ', attribute(15, colour)};
  }
  Rasteriser rasteriser;
  rasteriser.draw(picture, true);
  // Samples the middle of each cell: y 8 in row 1, where a full block shows the foreground, and y
  // 24 in row 2, where a space shows the background.
  for (int colour = 0; colour < 16; ++colour) {
    EXPECT_EQ(rgb_at(rasteriser, colour * 9 + 4, 8),
              testing::kTextModeRgb[static_cast<std::size_t>(colour)])
        << colour;
    if (colour < 8) {
      EXPECT_EQ(rgb_at(rasteriser, colour * 9 + 4, 24),
                testing::kTextModeRgb[static_cast<std::size_t>(colour)])
          << colour;
    }
  }
}

// A picture with random codes and attributes, blink included, in every cell of the stride.
void scramble(Picture& picture, std::mt19937& random, int cells) {
  std::uniform_int_distribution<int> byte(0, 255);
  std::uniform_int_distribution<std::size_t> place(0, picture.cells.size() - 1);
  // Places can repeat, so at most `cells` cells change, and none when it is 0.
  for (int i = 0; i < cells; ++i) {
    picture.cells[place(random)] =
        Cell{static_cast<std::uint8_t>(byte(random)), static_cast<std::uint8_t>(byte(random))};
  }
}

TEST(Rasteriser, RedrawingOnlyChangedCellsGivesTheSamePixelsAsAFullDraw) {
  std::mt19937 random(1986);
  // Row 0 is above the first row, so some steps have the cursor on no cell; the columns stop at 40
  // to fit both widths.
  std::uniform_int_distribution<int> cursor_row(0, kScreenRows);
  std::uniform_int_distribution<int> cursor_col(1, 40);
  Picture picture;
  Rasteriser rasteriser;
  bool shown = true;
  CursorCell cursor;
  for (int step = 0; step < 40; ++step) {
    SCOPED_TRACE("step " + std::to_string(step));
    // The periods differ so that changes come alone and together: step 3 switches the width and
    // the blink phase and scrambles up to three cells, step 4 changes nothing at all, and step 5
    // moves the cursor and scrambles up to 2000 cells.
    if (step % 7 == 3) picture.width = picture.width == 80 ? 40 : 80;
    if (step % 3 == 0) shown = !shown;
    if (step % 4 == 1) cursor = CursorCell{cursor_row(random), cursor_col(random)};
    scramble(picture, random, step % 5 == 0 ? 2000 : step % 4);
    rasteriser.draw(picture, shown, cursor);
    ASSERT_EQ(first_difference(drawn(rasteriser), reference_pixels(picture, shown, cursor)), "");
  }
}

TEST(Rasteriser, TheCursorUnderlinesTheBottomTwoPixelRowsOfItsCellInTheForegroundColour) {
  struct Case {
    const char* what;
    int width;
    Cell cell;
    bool blink_shown;
  };
  const Case cases[] = {
      {"a blank in grey on black", 80, {' ', attribute(7, 0)}, true},
      {"a letter, yellow on blue", 80, {'g', attribute(14, 1)}, true},
      {"a line-drawing code, whose ninth column repeats", 80, {0xC4, attribute(15, 4)}, true},
      {"a cell twice as wide", 40, {'A', attribute(10, 0)}, true},
      {"a blinking cell in its hidden phase", 80, {'B', attribute(30, 1)}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Picture picture = all_codes(c.width, attribute(12, 0));
    picture.at(20, 1) = c.cell;
    const CursorCell cursor{20, 1};
    Rasteriser rasteriser;
    rasteriser.draw(picture, c.blink_shown, cursor);
    EXPECT_EQ(first_difference(drawn(rasteriser), reference_pixels(picture, c.blink_shown, cursor)),
              "");
    // The mask drops the blink bit: attribute(30, 1) gives 14, and the cursor must show in that
    // colour although the letter is hidden.
    const std::uint32_t fg = testing::kTextModeRgb[c.cell.attr & 0x0F];
    const int cell_width = 720 / c.width;
    for (int x = 0; x < cell_width; ++x) {
      EXPECT_EQ(rgb_at(rasteriser, x, 19 * 16 + 14), fg) << x;
      EXPECT_EQ(rgb_at(rasteriser, x, 19 * 16 + 15), fg) << x;
    }
  }
}

TEST(Rasteriser, TheCursorMovesAndGoesWithTheCellsItLeftDrawnAgain) {
  const Picture picture = all_codes(80, attribute(11, 1));
  Rasteriser rasteriser;
  EXPECT_TRUE(rasteriser.draw(picture, true));
  EXPECT_TRUE(rasteriser.draw(picture, true, CursorCell{20, 1})) << "the cursor shows";
  EXPECT_FALSE(rasteriser.draw(picture, true, CursorCell{20, 1}));
  EXPECT_TRUE(rasteriser.draw(picture, true, CursorCell{3, 80})) << "it moves";
  // A move touches two cells; an underline left behind at (20, 1) would show here as a difference.
  EXPECT_EQ(first_difference(drawn(rasteriser), reference_pixels(picture, true, CursorCell{3, 80})),
            "");
  EXPECT_TRUE(rasteriser.draw(picture, true)) << "it goes";
  EXPECT_EQ(first_difference(drawn(rasteriser), reference_pixels(picture, true)), "");
  Picture dark = picture;
  dark.at(20, 1) = Cell{' ', attribute(0, 0)};
  // Puts the black cell in place first, so that the next draw adds nothing but the cursor.
  rasteriser.draw(dark, true);
  EXPECT_FALSE(rasteriser.draw(dark, true, CursorCell{20, 1})) << "black on black shows nothing";
}

// Each result depends on the picture and phase drawn just before, so the order of the steps
// matters: a step put elsewhere may need another expectation.
TEST(Rasteriser, DrawSaysWhetherAnyPixelChanged) {
  Picture picture;
  picture.at(5, 5) = Cell{'A', attribute(14, 1)};
  Rasteriser rasteriser;
  EXPECT_TRUE(rasteriser.draw(picture, true));
  EXPECT_FALSE(rasteriser.draw(picture, true)) << "the same picture again";
  EXPECT_FALSE(rasteriser.draw(picture, false)) << "a blink phase without blinking cells";
  picture.at(1, 1) = Cell{' ', attribute(12, 0)};
  EXPECT_FALSE(rasteriser.draw(picture, false)) << "a blank's foreground changed";
  picture.at(1, 1) = Cell{0xDB, attribute(0, 0)};
  EXPECT_FALSE(rasteriser.draw(picture, false)) << "a black block on black";
  picture.at(1, 2) = Cell{0xFF, attribute(3, 0)};
  EXPECT_FALSE(rasteriser.draw(picture, false)) << "another blank code";
  picture.at(1, 2) = Cell{0xDB, attribute(4, 4)};
  EXPECT_TRUE(rasteriser.draw(picture, false)) << "a red block";
  picture.at(1, 2) = Cell{'Q', attribute(4, 4)};
  EXPECT_FALSE(rasteriser.draw(picture, false)) << "red on red";
  // Even with its letter hidden, the new cell brings a blue background to a place that was black.
  picture.at(5, 6) = Cell{'B', attribute(30, 1)};
  EXPECT_TRUE(rasteriser.draw(picture, false)) << "a blinking cell came, in its hidden phase";
  EXPECT_FALSE(rasteriser.draw(picture, false));
  EXPECT_TRUE(rasteriser.draw(picture, true)) << "its shown phase";
  EXPECT_TRUE(rasteriser.draw(picture, false));
  picture.at(5, 5) = Cell{'C', attribute(14, 1)};
  EXPECT_TRUE(rasteriser.draw(picture, false)) << "a code changed";
}

TEST(Rasteriser, SwitchingWidthRedrawsEveryCellInItsNewPlace) {
  Picture blank;
  Rasteriser rasteriser;
  EXPECT_FALSE(rasteriser.draw(blank, true)) << "blanks on black, as before the first draw";
  blank.width = 40;
  EXPECT_FALSE(rasteriser.draw(blank, true)) << "a blank screen at the other width";
  Picture picture = all_codes(40, attribute(10, 0));
  EXPECT_TRUE(rasteriser.draw(picture, true));
  // The cells stay as they are and only the width changes, which moves cell (1, 40) from x 702 to
  // x 351 and halves it to 9 pixels.
  picture.width = 80;
  EXPECT_TRUE(rasteriser.draw(picture, true));
  EXPECT_EQ(first_difference(drawn(rasteriser), reference_pixels(picture, true)), "");
}

TEST(Rasteriser, TheTitleScreenShowsAsItsCellsDrawnFromTheFontTable) {
  const Picture title = testing::picture_of(testing::load_expected_screen(
      std::string(ZORBELLION_SOURCE_DIR) + "/tests/e2e/screens/title_first_pass.txt"));
  // Both sides of the comparison below are drawn from this one picture, so a wrongly loaded screen
  // would still agree with itself; these two checks pin what was loaded.
  ASSERT_EQ(title.width, 40);
  ASSERT_EQ(title.at(2, 6).code, '-');
  Rasteriser rasteriser;
  EXPECT_TRUE(rasteriser.draw(title, true));
  EXPECT_EQ(first_difference(drawn(rasteriser), reference_pixels(title, true)), "");
}

}  // namespace
}  // namespace zorb::host
