/*
 * Checks the path from the page's gamepad snapshots to the game's reads: PagePads turns each poll
 * into axes and buttons and puts them into the GamePort it is attached to, and the tests read that
 * port as the game would. The last test covers the attachment itself, with polls before, during
 * and after it.
 */
#include "page/page_pads.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/game_port.h"

namespace zorb::web {
namespace {

constexpr std::uint32_t bit(int n) {
  return 1U << n;
}

PadSnapshot pad(int index, double x = 0.0, std::uint32_t buttons = 0, bool standard = true) {
  return PadSnapshot{index, standard, x, 0.0, buttons};
}

// The pads as the page polls them, and the game port as the game reads it.
class PagePadsTest : public ::testing::Test {
 protected:
  // The port is sampling and attached before a test's first poll, since a poll without a port is
  // not delivered.
  PagePadsTest() {
    port_.start_sampling(0);
    pads_.attach(port_);
  }

  void poll(std::vector<PadSnapshot> snapshots) { pads_.update(snapshots); }
  int axis(int n) const { return port_.axes()[static_cast<std::size_t>(n)]; }

  // Declared before pads_, which is attached to it, so that it is destroyed after it.
  GamePort port_;
  PagePads pads_;
};

TEST_F(PagePadsTest, NoPadEverConnectedReportsNoAxis) {
  poll({});
  for (int n = 0; n < 4; ++n) EXPECT_EQ(axis(n), -1);
  EXPECT_FALSE(port_.held(0));
  EXPECT_FALSE(port_.take(0));
}

TEST_F(PagePadsTest, TheLeftStickSteersOnTheGamePortScaleAndRestsInTheMiddle) {
  poll({pad(0, -1.0)});
  EXPECT_EQ(axis(0), 0);
  poll({pad(0, 0.0)});
  EXPECT_EQ(axis(0), 75);
  EXPECT_EQ(axis(1), 75);
  poll({pad(0, 1.0)});
  EXPECT_EQ(axis(0), 150);
}

TEST_F(PagePadsTest, TheDpadOverridesTheStick) {
  poll({pad(0, 1.0, bit(PagePads::kDpadLeft))});
  EXPECT_EQ(axis(0), 0);
  poll({pad(0, -1.0, bit(PagePads::kDpadRight))});
  EXPECT_EQ(axis(0), 150);
  poll({PadSnapshot{0, true, 0.0, 0.0, bit(PagePads::kDpadDown)}});
  EXPECT_EQ(axis(1), 150);
}

TEST_F(PagePadsTest, ButtonsAAndBAreButtonsOneAndTwoAndTheirPressesLatch) {
  poll({pad(0, 0.0, bit(PagePads::kButtonA))});
  // A is up again before the game looks, so held(0) is false below while take(0) still gives the
  // press.
  poll({pad(0, 0.0, 0)});
  poll({pad(0, 0.0, bit(PagePads::kButtonB))});
  EXPECT_FALSE(port_.held(0));
  EXPECT_TRUE(port_.held(2));
  EXPECT_TRUE(port_.take(0));
  EXPECT_TRUE(port_.take(2));
  // B has stayed down since the last poll and take(2) has used up its press; only a new press
  // would latch again.
  poll({pad(0, 0.0, bit(PagePads::kButtonB))});
  EXPECT_FALSE(port_.take(2)) << "a held button is not pressed again";
}

TEST_F(PagePadsTest, TheSecondPadIsJoystickBAndAPadPluggedInLaterTakesTheFreeOne) {
  // The places go by arrival, not by index: pad 3 becomes the first joystick and pad 5 the second.
  poll({pad(3, -1.0), pad(5, 1.0, bit(PagePads::kButtonA))});
  EXPECT_EQ(axis(0), 0);
  EXPECT_EQ(axis(2), 150);
  EXPECT_TRUE(port_.held(1));
  EXPECT_TRUE(port_.take(1));

  poll({pad(5, 1.0)});
  EXPECT_EQ(axis(0), 75) << "an unplugged joystick reads centred";
  EXPECT_EQ(axis(2), 150);

  poll({pad(5, 1.0), pad(7, -1.0)});
  EXPECT_EQ(axis(0), 0);
}

TEST_F(PagePadsTest, APadWithoutTheStandardMappingGivesItsFirstAxesAndButtons) {
  poll({pad(0, 0.0, bit(PagePads::kDpadLeft) | bit(1), false)});
  EXPECT_EQ(axis(0), 75);
  EXPECT_TRUE(port_.held(2));
}

// The pads feed the run's port only while the run has it: the page polls before and after.
TEST(PagePads, PollsOutsideTheRunReachNoPortAndTheReadsAreThoseOfTheRunsPort) {
  GamePort port;
  PagePads pads;
  const std::vector<PadSnapshot> one_pad{pad(0, -1.0)};
  pads.update(one_pad);
  EXPECT_EQ(pads.reads(), 0u);
  pads.attach(port);
  // The value does not matter here; the call itself is what reads() counts.
  static_cast<void>(port.axes());
  EXPECT_EQ(pads.reads(), 1u);
  pads.update(one_pad);
  EXPECT_EQ(port.axes()[0], 0);
  pads.detach();
  // An empty poll would centre the axis at 75 if it still reached the port; the port keeps the 0
  // of the last poll before detach.
  pads.update({});
  EXPECT_EQ(port.axes()[0], 0) << "not heard unplugged once the run has ended";
  EXPECT_EQ(pads.reads(), 0u);
}

}  // namespace
}  // namespace zorb::web
