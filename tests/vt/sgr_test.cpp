/*
 * Checks the escape sequence that append_sgr() adds to take the terminal from the current Pen to
 * the wanted one, with the 16 ANSI colours and with truecolor. The pen passed in is updated, so a
 * later call can leave out what is already set.
 */
#include "vt/sgr.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

// CGA and ANSI swap the bits of red and blue: CGA 1, blue, is 34 and CGA 4, red, is 31.
TEST(Sgr, CgaColoursMapOntoAnsiOrderWithBrightForegroundsAs90To97) {
  // CGA black, blue, green, cyan, red, magenta, brown, grey and their bright twins.
  const int ansi[] = {30, 34, 32, 36, 31, 35, 33, 37, 90, 94, 92, 96, 91, 95, 93, 97};
  for (int colour = 0; colour < 16; ++colour) {
    std::string out;
    Pen pen;
    append_sgr(out, pen, Pen{colour, 0}, false);
    EXPECT_EQ(out, "\x1b[" + std::to_string(ansi[colour]) + ";40m") << colour;
  }
  const int backgrounds[] = {40, 44, 42, 46, 41, 45, 43, 47};
  for (int colour = 0; colour < 8; ++colour) {
    std::string out;
    // Foreground 7 is already set and -1 matches no colour, so only the background is named.
    Pen pen{7, -1};
    append_sgr(out, pen, Pen{7, colour}, false);
    EXPECT_EQ(out, "\x1b[" + std::to_string(backgrounds[colour]) + "m") << colour;
  }
}

TEST(Sgr, TruecolorUsesTheSemicolonFormWithTheCgaPalette) {
  struct Case {
    Pen wanted;
    const char* expected;
  };
  const Case cases[] = {
      {{6, 1}, "\x1b[38;2;170;85;0;48;2;0;0;170m"},
      {{14, 0}, "\x1b[38;2;255;255;85;48;2;0;0;0m"},
      {{8, 7}, "\x1b[38;2;85;85;85;48;2;170;170;170m"},
  };
  for (const Case& c : cases) {
    std::string out;
    Pen pen;
    append_sgr(out, pen, c.wanted, true);
    EXPECT_EQ(out, c.expected);
    // The pen has to record what was written, or the next call would compare with stale colours.
    EXPECT_EQ(pen, c.wanted);
  }
}

// A blank shows no foreground, so kAnyForeground never causes a change: from an unset pen only the
// background, 42, is written.
TEST(Sgr, OnlyWhatChangesIsNamedAndBlanksLeaveTheForegroundAlone) {
  struct Case {
    Pen current;
    Pen wanted;
    const char* expected;
  };
  const Case cases[] = {
      {{14, 1}, {14, 1}, ""},
      {{14, 1}, {10, 1}, "\x1b[92m"},
      {{14, 1}, {14, 0}, "\x1b[40m"},
      {{14, 1}, {kAnyForeground, 1}, ""},
      {{-1, -1}, {kAnyForeground, 2}, "\x1b[42m"},
  };
  for (const Case& c : cases) {
    std::string out;
    Pen pen = c.current;
    append_sgr(out, pen, c.wanted, false);
    EXPECT_EQ(out, c.expected);
  }
}

}  // namespace
}  // namespace zorb::host
