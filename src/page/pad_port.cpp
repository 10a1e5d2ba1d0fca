/*
 * Maps the browser's gamepads onto two joystick slots and holds their state between polls.
 * update() frees the slots whose pad has gone, then finds or takes a slot for each pad and stores
 * its axes and buttons there. The game gets that state through axis(), button_held() and
 * take_presses(), and each call counts as a read. New presses gather in presses_ until they are
 * taken.
 */
#include "page/pad_port.h"

#include <algorithm>
#include <cmath>

#include "console/stick_scale.h"

namespace zorb::web {

namespace {

bool pressed(std::uint32_t buttons, int n) {
  return (buttons >> n) & 1U;
}

// A browser axis (-1 to 1) on the host stick's scale, then on the game port's.
int port_value(double axis) {
  const double clamped = std::clamp(axis, -1.0, 1.0);
  // The two halves differ so that both ends fit a signed 16-bit range: -1.0 gives -32768 and 1.0
  // gives 32767.
  const double raw = clamped * (clamped < 0.0 ? 32768.0 : 32767.0);
  return stick_to_port_scale(static_cast<int>(std::lround(raw)));
}

// The d-pad, where held, overrides the stick.
double with_dpad(double stick, std::uint32_t buttons, int low, int high) {
  // The low direction wins if both are held.
  if (pressed(buttons, low)) return -1.0;
  if (pressed(buttons, high)) return 1.0;
  return stick;
}

// Latch bits as JoystickPort numbers them: 0 A button 1, 1 B button 1, 2 A button 2, ...
unsigned latch_bit(int slot, int button) {
  // Slot 1 with button 2 gives bit 1 + 2 * 1 = 3.
  return 1U << (slot + 2 * (button - 1));
}

}  // namespace

void PadPort::update(std::span<const PadSnapshot> pads) {
  // Done first, so that a new pad can take a joystick freed in the same poll.
  release_missing(pads);
  for (const PadSnapshot& pad : pads) {
    Joystick* joystick = joystick_of(pad.index);
    if (joystick == nullptr) joystick = free_joystick();
    if (joystick == nullptr) continue;  // a third pad waits for a free joystick
    read(*joystick, static_cast<int>(joystick - joysticks_.data()), pad);
  }
}

// An unplugged joystick reads centred with its buttons up.
void PadPort::release_missing(std::span<const PadSnapshot> pads) {
  for (Joystick& joystick : joysticks_) {
    if (joystick.index < 0) continue;
    const bool present = std::any_of(pads.begin(), pads.end(), [&](const PadSnapshot& pad) {
      return pad.index == joystick.index;
    });
    if (present) continue;
    // ever_connected stays set, so axis() goes on giving the rest position instead of -1, and
    // presses already latched can still be taken.
    joystick.index = -1;
    joystick.x = joystick.y = kStickRest;
    joystick.button1 = joystick.button2 = false;
  }
}

PadPort::Joystick* PadPort::joystick_of(int index) {
  for (Joystick& joystick : joysticks_) {
    if (joystick.index == index) return &joystick;
  }
  return nullptr;
}

PadPort::Joystick* PadPort::free_joystick() {
  for (Joystick& joystick : joysticks_) {
    if (joystick.index < 0) return &joystick;
  }
  return nullptr;
}

void PadPort::read(Joystick& joystick, int slot, const PadSnapshot& pad) {
  joystick.index = pad.index;
  joystick.ever_connected = true;
  const bool dpad = pad.standard;
  joystick.x =
      port_value(dpad ? with_dpad(pad.axis_x, pad.buttons, kDpadLeft, kDpadRight) : pad.axis_x);
  joystick.y =
      port_value(dpad ? with_dpad(pad.axis_y, pad.buttons, kDpadUp, kDpadDown) : pad.axis_y);
  const bool button1 = pressed(pad.buttons, kButtonA);
  const bool button2 = pressed(pad.buttons, kButtonB);
  // Only a change from up to down latches, so a held button counts once. The stored states must be
  // overwritten after these tests, not before.
  if (button1 && !joystick.button1) presses_ |= latch_bit(slot, 1);
  if (button2 && !joystick.button2) presses_ |= latch_bit(slot, 2);
  joystick.button1 = button1;
  joystick.button2 = button2;
}

int PadPort::axis(int n) {
  ++reads_;
  // Axes go joystick by joystick: n = 3 is the second joystick's y.
  const Joystick& joystick = joysticks_[static_cast<std::size_t>(n / 2)];
  if (!joystick.ever_connected) return -1;
  return n % 2 == 0 ? joystick.x : joystick.y;
}

bool PadPort::button_held(int n) {
  ++reads_;
  // Buttons alternate between joysticks, unlike axes: n = 2 is the first joystick's button 2, the
  // same order as the latch bits.
  const Joystick& joystick = joysticks_[static_cast<std::size_t>(n % 2)];
  return n < 2 ? joystick.button1 : joystick.button2;
}

unsigned PadPort::take_presses() {
  ++reads_;
  const unsigned presses = presses_;
  presses_ = 0;
  return presses;
}

}  // namespace zorb::web
