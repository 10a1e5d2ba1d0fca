/*
 * Drives a PixelDisplay with pictures, clock readings and console text, and checks how many frames
 * reach the sink, what they hold and when the next is due. Time passes in two steps: a test sets
 * the manual clock, then hands its reading to tick(), and the frame count tells whether a phase
 * boundary took effect. Pixels are judged by colour within a cell, or against a Rasteriser given
 * the same cells.
 */
#include "pixels/pixel_display.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "support/manual_clock.h"

namespace zorb::host {
namespace {

// Keeps each presented picture and a copy of its pixels under the same index, so a test can
// compare the last frame with an earlier one after the display has drawn again.
class RecordingFrames final : public FrameSink {
 public:
  void present(const std::uint8_t* rgba, const Picture& picture) override {
    shown.push_back(picture);
    pixels.emplace_back(rgba, rgba + Rasteriser::kPitch * Rasteriser::kHeight);
  }
  // Whether any pixel of a cell's pixel rows [from, to) of the last frame has the colour, 0xRRGGBB.
  bool any_in_cell(int row, int col, int from, int to, std::uint32_t rgb) const {
    // Cells count from 1 and are 9 by 16 pixels on screen: cell (10, 35) spans x 306 to 314 and y
    // 144 to 159. At least one frame must have been presented, as back() needs an element.
    for (int y = (row - 1) * 16 + from; y < (row - 1) * 16 + to; ++y) {
      for (int x = (col - 1) * 9; x < col * 9; ++x) {
        const std::uint8_t* p =
            &pixels.back()[static_cast<std::size_t>(y * Rasteriser::kPitch + x * 4)];
        const std::uint32_t seen = std::uint32_t{p[0]} << 16 | std::uint32_t{p[1]} << 8 | p[2];
        if (seen == rgb) return true;
      }
    }
    return false;
  }
  // Looks for grey in the cell's bottom two pixel rows, so it tells a cursor only where the glyph
  // itself puts no grey there.
  bool cursor_at(int row, int col) const { return any_in_cell(row, col, 14, 16, kGrey); }

  static constexpr std::uint32_t kGrey = 0xAAAAAA;
  std::vector<Picture> shown;
  std::vector<std::vector<std::uint8_t>> pixels;
};

class PixelDisplayTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kPhase = kBlinkPhaseNs;
  static constexpr std::int64_t kStart = 10 * kNanosPerMilli;  // phases count from the start
  testing::ManualClock clock{kStart};
  RecordingFrames frames;
  // Built from the sink and the clock, so it must stay declared after them: members are
  // initialised in order of declaration.
  PixelDisplay display{frames, clock};
};

Picture with_cell(int row, int col, Cell cell) {
  Picture picture;
  picture.at(row, col) = cell;
  return picture;
}

TEST_F(PixelDisplayTest, APictureIsPresentedOnceUntilItChanges) {
  const Picture picture = with_cell(1, 1, Cell{'A', 0x0e});
  display.show(picture);
  display.show(picture);
  ASSERT_EQ(frames.shown.size(), 1U);
  display.show(with_cell(1, 1, Cell{'B', 0x0e}));
  EXPECT_EQ(frames.shown.size(), 2U);
}

// The label is drawn over the middle row as the rasteriser draws those cells; the game's picture
// stays as it was, and its pixels come back whole when the hold ends.
TEST_F(PixelDisplayTest, WhileHeldPausedShowsOverTheMiddleRowAndThePictureComesBackWhole) {
  // The mark stands in column 40, within the columns 37 to 44 that the label covers, so its return
  // shows in the pixels compared at the end.
  const Picture game = with_cell(PixelDisplay::kHeldRow, 40, Cell{'#', 0x0e});
  display.show(game);
  const std::vector<std::uint8_t> before = frames.pixels.back();
  display.show_held(true);
  display.show_held(true);
  ASSERT_EQ(frames.shown.size(), 2U);
  EXPECT_EQ(frames.shown.back().cells, game.cells) << "the game's picture is not changed";
  Picture labelled = game;
  for (int i = 0; i < 8; ++i)
    labelled.at(PixelDisplay::kHeldRow, 37 + i) =
        Cell{static_cast<std::uint8_t>(" Paused "[i]), 0x70};
  Rasteriser expected;
  expected.draw(labelled, true);
  EXPECT_TRUE(
      std::equal(expected.pixels().begin(), expected.pixels().end(), frames.pixels.back().begin()));
  display.show_held(false);
  ASSERT_EQ(frames.shown.size(), 3U);
  EXPECT_EQ(frames.pixels.back(), before);
}

// A blank picture changes no pixel of a new rasteriser, so a change of pixels alone cannot decide
// whether the first picture is presented.
TEST_F(PixelDisplayTest, TheFirstPictureIsPresentedEvenWhenAllBlack) {
  display.show(Picture{});
  EXPECT_EQ(frames.shown.size(), 1U);
  display.show(Picture{});
  EXPECT_EQ(frames.shown.size(), 1U);
}

TEST_F(PixelDisplayTest, WithoutBlinkingCellsNothingIsDue) {
  display.show(with_cell(1, 1, Cell{'A', 0x0e}));
  EXPECT_EQ(display.next_due_ns(), kNoDeadline);
}

TEST_F(PixelDisplayTest, BlinkingCellsChangeEveryPhaseOnTheClock) {
  display.show(with_cell(10, 35, Cell{'G', 0x8e}));
  ASSERT_EQ(frames.shown.size(), 1U);
  EXPECT_EQ(display.next_due_ns(), kStart + kPhase);

  clock.set(kStart + kPhase - 1);
  display.tick(clock.now_ns());
  EXPECT_EQ(frames.shown.size(), 1U);
  clock.set(kStart + kPhase);
  display.tick(clock.now_ns());
  EXPECT_EQ(frames.shown.size(), 2U);
  EXPECT_EQ(display.next_due_ns(), kStart + 2 * kPhase);
  clock.set(kStart + 2 * kPhase);
  display.tick(clock.now_ns());
  EXPECT_EQ(frames.shown.size(), 3U);
}

TEST_F(PixelDisplayTest, AfterTheRunThePictureStaysInItsShownPhaseAndOnlyTheCursorBlinks) {
  constexpr std::uint32_t kYellow = 0xFFFF55;
  constexpr std::int64_t kCursorPhase = PixelDisplay::kCursorPhaseNs;
  static_assert(2 * kCursorPhase == kPhase, "twice the blink attribute's rate");
  display.show(with_cell(10, 35, Cell{'G', 0x8e}));
  clock.set(kStart + kPhase);
  display.tick(clock.now_ns());  // the glyph is hidden now
  ASSERT_FALSE(frames.any_in_cell(10, 35, 0, 16, kYellow));
  // The run ends 5 ms into a blink phase, so cursor phases counted from the end fall at other
  // times than phases counted from the start.
  const std::int64_t end = kStart + kPhase + 5 * kNanosPerMilli;
  clock.set(end);
  display.release(20, 1);
  const std::size_t released = frames.shown.size();
  EXPECT_TRUE(frames.any_in_cell(10, 35, 0, 16, kYellow)) << "the glyph shows again";
  EXPECT_TRUE(frames.cursor_at(20, 1)) << "with the cursor, shown first";
  EXPECT_EQ(display.next_due_ns(), end + kCursorPhase);

  display.show(with_cell(1, 1, Cell{'X', 0x07}));
  EXPECT_EQ(frames.shown.size(), released) << "the game draws no more";
  // The cursor's phases, and nothing else, from the end on: hidden, shown, hidden.
  for (int phase = 1; phase <= 3; ++phase) {
    SCOPED_TRACE("phase " + std::to_string(phase));
    // Each round checks both sides of a boundary: in round 1 the count is still `released` just
    // before end + kCursorPhase and one more at it, with the cursor hidden because 1 is odd.
    clock.set(end + phase * kCursorPhase - 1);
    display.tick(clock.now_ns());
    EXPECT_EQ(frames.shown.size(), released + static_cast<std::size_t>(phase - 1));
    clock.set(end + phase * kCursorPhase);
    display.tick(clock.now_ns());
    ASSERT_EQ(frames.shown.size(), released + static_cast<std::size_t>(phase));
    EXPECT_EQ(frames.cursor_at(20, 1), phase % 2 == 0);
    EXPECT_TRUE(frames.any_in_cell(10, 35, 0, 16, kYellow));
    EXPECT_EQ(display.next_due_ns(), end + (phase + 1) * kCursorPhase);
  }
  EXPECT_EQ(display.picture().at(10, 35).code, 'G');
}

TEST_F(PixelDisplayTest, TheCursorStandsOnTheLastColumnWhenTheProgramsIsPastIt) {
  struct Case {
    int width, row, col;
    int shown_col;  // of the picture's cells, 1 to its width
  };
  for (const Case& c : {Case{80, 20, 1, 1}, Case{80, 25, 81, 80}, Case{40, 3, 41, 40}}) {
    SCOPED_TRACE(std::to_string(c.width) + " columns, " + std::to_string(c.col));
    RecordingFrames sink;
    PixelDisplay pixels(sink, clock);
    Picture picture;
    picture.width = c.width;
    pixels.show(picture);
    pixels.release(c.row, c.col);
    // A cell of a 40-column picture covers two of the 9-pixel columns that cursor_at() counts:
    // cell 40 covers 79 and 80.
    const int screen_col = c.width == 40 ? 2 * c.shown_col : c.shown_col;  // its right half
    EXPECT_TRUE(sink.cursor_at(c.row, screen_col));
    EXPECT_EQ(sink.any_in_cell(c.row, screen_col, 14, 16, 0), false) << "all of it underlined";
  }
}

// The text starts from the picture's cursor at (4, 3): the line break leads to (5, 1), "Oops"
// fills columns 1 to 4, and the second call goes on at column 5.
TEST_F(PixelDisplayTest, ConsoleOutputIsWrittenAtTheProgramsCursorOverTheLastPicture) {
  Picture picture = with_cell(1, 1, Cell{'A', 0x0e});
  picture.width = 40;
  picture.cursor_row = 4;
  picture.cursor_col = 3;
  display.show(picture);
  display.write_console_output("\r\nOops");
  EXPECT_EQ(display.picture().width, 80);
  EXPECT_EQ(display.picture().at(1, 1).code, 'A');
  EXPECT_EQ(display.picture().at(5, 1).code, 'O');
  EXPECT_EQ(display.picture().at(5, 4).code, 's');
  display.write_console_output("!");
  EXPECT_EQ(display.picture().at(5, 5).code, '!');
  EXPECT_EQ(frames.shown.back().at(5, 5).code, '!');
}

}  // namespace
}  // namespace zorb::host
