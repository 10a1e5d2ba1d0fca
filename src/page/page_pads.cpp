/*
 * Turns each poll of the browser's gamepads into events for the attached game port. update()
 * compares the poll with the indices in plugged_, posts the removals, then announces each new pad
 * and sends the controls of every pad that has a place. No control values are kept here, so they
 * are posted afresh at each poll.
 */
#include "page/page_pads.h"

#include <algorithm>
#include <cmath>

namespace zorb::web {

namespace {

using Control = JoystickControl;

JoystickSource source_of(int index) {
  return {JoystickSource::Kind::kPad, index};
}

bool pressed(std::uint32_t buttons, int n) {
  return ((buttons >> n) & 1U) != 0;
}

// A browser axis (-1 to 1) on the host stick's raw scale.
std::int32_t raw_axis(double axis) {
  const double clamped = std::clamp(axis, -1.0, 1.0);
  // Each side has its own factor, so -1 and 1 land exactly on the two ends of the raw scale.
  const double scale = clamped < 0.0 ? -double{kStickRawLow} : double{kStickRawHigh};
  return static_cast<std::int32_t>(std::lround(clamped * scale));
}

bool shows(std::span<const PadSnapshot> pads, int index) {
  return std::any_of(pads.begin(), pads.end(),
                     [index](const PadSnapshot& pad) { return pad.index == index; });
}

}  // namespace

void PagePads::update(std::span<const PadSnapshot> pads) {
  if (port_ == nullptr) return;
  // Runs before the search for free places: with all four taken, a pad arriving as another leaves
  // still gets in.
  unplug_missing(pads);
  for (const PadSnapshot& pad : pads) {
    // A negative index would match the -1 of an empty place and pass for a plugged pad.
    if (pad.index < 0) continue;
    if (std::find(plugged_.begin(), plugged_.end(), pad.index) == plugged_.end()) {
      const auto free = std::find(plugged_.begin(), plugged_.end(), -1);
      if (free == plugged_.end()) continue;
      *free = pad.index;
      port_->post(JoystickEvent::plugged(source_of(pad.index)));
    }
    send(pad);
  }
}

void PagePads::unplug_missing(std::span<const PadSnapshot> pads) {
  for (int& index : plugged_) {
    if (index < 0 || shows(pads, index)) continue;
    // Posted before the index is cleared, because the event names its pad by it.
    port_->post(JoystickEvent::unplugged(source_of(index)));
    index = -1;
  }
}

// Every control as it stands; the port tells a change from the same state again.
void PagePads::send(const PadSnapshot& pad) {
  const JoystickSource source = source_of(pad.index);
  const auto set = [&](Control control, std::int32_t value) {
    port_->post(JoystickEvent::moved(source, control, value));
  };
  set(Control::kStickX, raw_axis(pad.axis_x));
  set(Control::kStickY, raw_axis(pad.axis_y));
  set(Control::kButton1, pressed(pad.buttons, kButtonA) ? 1 : 0);
  set(Control::kButton2, pressed(pad.buttons, kButtonB) ? 1 : 0);
  if (!pad.standard) return;
  set(Control::kLeft, pressed(pad.buttons, kDpadLeft) ? 1 : 0);
  set(Control::kRight, pressed(pad.buttons, kDpadRight) ? 1 : 0);
  set(Control::kUp, pressed(pad.buttons, kDpadUp) ? 1 : 0);
  set(Control::kDown, pressed(pad.buttons, kDpadDown) ? 1 : 0);
}

}  // namespace zorb::web
