/*
 * Feeds PadPort made-up gamepad snapshots, one update per poll, and reads back axes, held buttons
 * and latched presses. The first pad answers on axes 0 and 1 and buttons 0 and 2, the second on
 * axis 2 and button 1.
 */
#include "page/pad_port.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorb::web {
namespace {

constexpr std::uint32_t bit(int n) {
  return 1U << n;
}

// The vertical axis is fixed at 0.0 here.
PadSnapshot pad(int index, double x = 0.0, std::uint32_t buttons = 0, bool standard = true) {
  return PadSnapshot{index, standard, x, 0.0, buttons};
}

void poll(PadPort& port, std::vector<PadSnapshot> pads) {
  port.update(pads);
}

TEST(PadPort, NoPadEverConnectedReportsNoAxis) {
  PadPort port;
  poll(port, {});
  // -1 means no joystick at all, unlike 75, which is a joystick at rest.
  for (int axis = 0; axis < 4; ++axis) EXPECT_EQ(port.axis(axis), -1);
  EXPECT_FALSE(port.button_held(0));
  EXPECT_EQ(port.take_presses(), 0U);
}

TEST(PadPort, TheLeftStickSteersOnTheGamePortScaleAndRestsInTheMiddle) {
  PadPort port;
  poll(port, {pad(0, -1.0)});
  EXPECT_EQ(port.axis(0), 0);
  poll(port, {pad(0, 0.0)});
  EXPECT_EQ(port.axis(0), 75);
  EXPECT_EQ(port.axis(1), 75);
  poll(port, {pad(0, 1.0)});
  EXPECT_EQ(port.axis(0), 150);
}

TEST(PadPort, TheDpadOverridesTheStick) {
  PadPort port;
  poll(port, {pad(0, 1.0, bit(PadPort::kDpadLeft))});
  EXPECT_EQ(port.axis(0), 0);
  poll(port, {pad(0, -1.0, bit(PadPort::kDpadRight))});
  EXPECT_EQ(port.axis(0), 150);
  poll(port, {PadSnapshot{0, true, 0.0, 0.0, bit(PadPort::kDpadDown)}});
  EXPECT_EQ(port.axis(1), 150);
}

TEST(PadPort, ButtonsAAndBAreButtonsOneAndTwoAndTheirPressesLatch) {
  PadPort port;
  poll(port, {pad(0, 0.0, bit(PadPort::kButtonA))});
  // A is let go before anything asks for it, yet its press must still be in the mask taken below:
  // bits 0 and 2, so 5.
  poll(port, {pad(0, 0.0, 0)});
  poll(port, {pad(0, 0.0, bit(PadPort::kButtonB))});
  EXPECT_FALSE(port.button_held(0));
  EXPECT_TRUE(port.button_held(2));
  EXPECT_EQ(port.take_presses(), bit(0) | bit(2));
  EXPECT_EQ(port.take_presses(), 0U);
  poll(port, {pad(0, 0.0, bit(PadPort::kButtonB))});
  EXPECT_EQ(port.take_presses(), 0U) << "a held button is not pressed again";
}

TEST(PadPort, TheSecondPadIsJoystickBAndAPadPluggedInLaterTakesTheFreeOne) {
  PadPort port;
  // The pads' own indices, 3 and 5, do not choose the joystick: the first free place does.
  poll(port, {pad(3, -1.0), pad(5, 1.0, bit(PadPort::kButtonA))});
  EXPECT_EQ(port.axis(0), 0);
  EXPECT_EQ(port.axis(2), 150);
  EXPECT_TRUE(port.button_held(1));
  EXPECT_EQ(port.take_presses(), bit(1));

  // Pad 5 keeps the second place when pad 3 goes; it does not move up.
  poll(port, {pad(5, 1.0)});
  EXPECT_EQ(port.axis(0), 75) << "an unplugged joystick reads centred";
  EXPECT_EQ(port.axis(2), 150);

  poll(port, {pad(5, 1.0), pad(7, -1.0)});
  EXPECT_EQ(port.axis(0), 0);
}

TEST(PadPort, APadWithoutTheStandardMappingGivesItsFirstAxesAndButtons) {
  PadPort port;
  // Without the standard mapping the D-pad's bit is no direction, so the axis stays at 75, while
  // button 1 counts as the second fire button.
  poll(port, {pad(0, 0.0, bit(PadPort::kDpadLeft) | bit(1), false)});
  EXPECT_EQ(port.axis(0), 75);
  EXPECT_TRUE(port.button_held(2));
}

}  // namespace
}  // namespace zorb::web
