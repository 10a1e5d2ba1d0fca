/*
 * Checks when the program plays in a window, given the choice made and whether a terminal and a
 * display are present, and which pair of display names counts as a display.
 */
#include "linux/front_end_choice.h"

#include <gtest/gtest.h>

namespace zorb {
namespace {

TEST(FrontEndChoice, AWindowWhenAskedForOrWhenThereIsNoTerminalButADisplay) {
  // An explicit choice outranks what is present: a window even with a terminal and no display.
  EXPECT_TRUE(plays_in_window(FrontEndChoice::kWindow, true, false));
  EXPECT_FALSE(plays_in_window(FrontEndChoice::kTerminal, false, true));
  EXPECT_FALSE(plays_in_window(FrontEndChoice::kAuto, true, true)) << "the terminal comes first";
  EXPECT_TRUE(plays_in_window(FrontEndChoice::kAuto, false, true)) << "as from a launcher";
  EXPECT_FALSE(plays_in_window(FrontEndChoice::kAuto, false, false));
}

TEST(FrontEndChoice, ADisplayIsNamedByDisplayOrWaylandDisplayWhenNotEmpty) {
  EXPECT_TRUE(display_named(":0", nullptr));
  EXPECT_TRUE(display_named(nullptr, "wayland-0"));
  // An empty first name counts as unset, so the second decides.
  EXPECT_TRUE(display_named("", "wayland-0"));
  EXPECT_FALSE(display_named("", ""));
  EXPECT_FALSE(display_named(nullptr, nullptr));
}

}  // namespace
}  // namespace zorb
