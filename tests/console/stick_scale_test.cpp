/*
 * Checks how a signed 16-bit stick position maps to the 0 to 255 game port scale: its order, its
 * ends and middle, and clamping outside the range.
 */
#include "console/stick_scale.h"

#include <gtest/gtest.h>

namespace zorb {
namespace {

TEST(StickScale, EveryRawValueFallsOnTheGamePortScaleInOrder) {
  int previous = stick_to_port_scale(-32768);
  for (int raw = -32767; raw <= 32767; ++raw) {
    const int value = stick_to_port_scale(raw);
    // Equal neighbours are allowed, since 65,536 raw values share at most 256 results.
    ASSERT_LE(previous, value) << "at raw " << raw;
    ASSERT_GE(value, 0);
    ASSERT_LE(value, 255);
    previous = value;
  }
}

TEST(StickScale, TheEndsOfTheTravelReachTheEndsOfTheGamesRange) {
  EXPECT_EQ(stick_to_port_scale(-32768), kStickFullLow);
  EXPECT_EQ(stick_to_port_scale(0), kStickRest);
  EXPECT_EQ(stick_to_port_scale(32767), kStickFullHigh);
}

TEST(StickScale, ValuesOutsideTheAxisRangeAreHeldAtItsEnds) {
  EXPECT_EQ(stick_to_port_scale(-100000), kStickFullLow);
  EXPECT_EQ(stick_to_port_scale(100000), kStickFullHigh);
}

}  // namespace
}  // namespace zorb
