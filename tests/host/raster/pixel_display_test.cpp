/*
 * Drives a display of text pictures with a clock set by hand and a sink that keeps the pictures it
 * is given, so the tests count presentations instead of comparing pixels. A picture goes in
 * through show(), and tick() moves the blinking on once the time from next_due_ns() is reached.
 * After release() the display keeps its last picture and asks for no more ticks. Console output is
 * written into the picture already shown.
 */
#include "host/raster/pixel_display.h"

#include <gtest/gtest.h>

#include <vector>

#include "support/manual_clock.h"

namespace zorb::host {
namespace {

class RecordingFrames final : public FrameSink {
 public:
  // Ignores the pointer and copies the picture, so a test can still look at its cells after the
  // display has moved on.
  void present(const std::uint8_t*, const Picture& picture) override { shown.push_back(picture); }
  std::vector<Picture> shown;
};

class PixelDisplayTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kPhase = kBlinkPhaseNs;
  // Not zero, so phases counted from the clock's zero instead of the display's start would give
  // other due times and fail.
  static constexpr std::int64_t kStart = 10 * kNanosPerMilli;  // phases count from the start
  // Members are built in the order they are declared, so the clock and the sink must stand before
  // the display that is given them.
  testing::ManualClock clock{kStart};
  RecordingFrames frames;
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

TEST_F(PixelDisplayTest, TheFirstPictureIsPresentedEvenWhenAllBlack) {
  // An empty picture could equal the one a display begins with; comparing alone would then present
  // nothing and leave the screen undrawn.
  display.show(Picture{});
  EXPECT_EQ(frames.shown.size(), 1U);
  display.show(Picture{});
  EXPECT_EQ(frames.shown.size(), 1U);
}

TEST_F(PixelDisplayTest, WithoutBlinkingCellsNothingIsDue) {
  display.show(with_cell(1, 1, Cell{'A', 0x0e}));
  EXPECT_EQ(display.next_due_ns(), PixelDisplay::kNever);
}

TEST_F(PixelDisplayTest, BlinkingCellsChangeEveryPhaseOnTheClock) {
  // 0x8e is 0x0e with bit 7 set, the blink bit of a text-mode attribute.
  display.show(with_cell(10, 35, Cell{'G', 0x8e}));
  ASSERT_EQ(frames.shown.size(), 1U);
  EXPECT_EQ(display.next_due_ns(), kStart + kPhase);

  // One nanosecond before the phase ends a tick must draw nothing; at the exact boundary it must
  // draw.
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

TEST_F(PixelDisplayTest, AfterTheRunThePictureStaysInItsShownPhaseAndNothingMoreIsDrawn) {
  display.show(with_cell(10, 35, Cell{'G', 0x8e}));
  clock.set(kStart + kPhase);
  display.tick(clock.now_ns());  // the glyph is hidden now
  const std::size_t before = frames.shown.size();
  // Released in the hidden phase, the display must present once more, or the blinking text would
  // stay invisible for good.
  display.release(25, 1);
  EXPECT_EQ(frames.shown.size(), before + 1) << "the glyph shows again";
  EXPECT_EQ(display.next_due_ns(), PixelDisplay::kNever);
  // Neither a new picture nor a tick at the next phase boundary may add a frame now, and G stays
  // at its place.
  display.show(with_cell(1, 1, Cell{'X', 0x07}));
  clock.set(kStart + 2 * kPhase);
  display.tick(clock.now_ns());
  EXPECT_EQ(frames.shown.size(), before + 1);
  EXPECT_EQ(display.picture().at(10, 35).code, 'G');
}

TEST_F(PixelDisplayTest, ConsoleOutputIsWrittenAtTheProgramsCursorOverTheLastPicture) {
  Picture picture = with_cell(1, 1, Cell{'A', 0x0e});
  picture.width = 40;
  picture.cursor_row = 4;
  picture.cursor_col = 3;
  display.show(picture);
  // From row 4, column 3 the carriage return goes to column 1 and the line feed to row 5, so
  // "Oops" fills columns 1 to 4.
  display.write_console_output("\r\nOops");
  EXPECT_EQ(display.picture().width, 80);
  EXPECT_EQ(display.picture().at(1, 1).code, 'A');
  EXPECT_EQ(display.picture().at(5, 1).code, 'O');
  EXPECT_EQ(display.picture().at(5, 4).code, 's');
  // The cursor carries over between calls, so this lands in column 5, right after the s.
  display.write_console_output("!");
  EXPECT_EQ(display.picture().at(5, 5).code, '!');
  EXPECT_EQ(frames.shown.back().at(5, 5).code, '!');
}

}  // namespace
}  // namespace zorb::host
