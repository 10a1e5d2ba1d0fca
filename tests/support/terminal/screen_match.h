#pragma once

#include <gtest/gtest.h>

#include <vector>

#include "support/expected_screen.h"
#include "support/terminal/vterm_screen.h"

namespace zorb::testing {

// How the program was told to give its colours.
enum class ColourMode {
  kTruecolor,  // 24-bit CGA colours
  kSixteen,    // the 16 ANSI colours, read back through the CGA palette
};

// What a terminal showed at one moment.
struct ScreenShot {
  int rows = 0;
  int cols = 0;
  std::vector<ScreenCell> cells;

  static ScreenShot of(const VtermScreen& screen);
  const ScreenCell& at(int row, int col) const {
    return cells[static_cast<std::size_t>((row - 1) * cols + (col - 1))];
  }
};

// How a blinking cell may be caught in one shot.
enum class BlinkPhase {
  kEither,  // its glyph, or a blank in its background
  kShown,   // its glyph (as an orderly end leaves it)
};

// Whether the shot shows the expected screen cell by cell: glyph, colours as seen, and colours
// given in the mode's form. Blanks are checked by their background alone.
::testing::AssertionResult shows(const ScreenShot& shot, const ExpectedScreen& expected,
                                 ColourMode mode, BlinkPhase phase = BlinkPhase::kEither);

// Whether every blinking glyph of the expected screen shows its glyph in one of the shots and a
// blank in its background in another.
::testing::AssertionResult blinks(const std::vector<ScreenShot>& shots,
                                  const ExpectedScreen& expected);

}  // namespace zorb::testing
