#include "page/page_pads.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace zorb::web {

namespace {

using Control = JoystickControl;

bool pressed(std::uint32_t buttons, int n) {
  return ((buttons >> n) & 1U) != 0;
}

// A browser axis (-1 to 1) on the host stick's raw scale.
std::int32_t raw_axis(double axis) {
  const double clamped = std::clamp(axis, -1.0, 1.0);
  const double scale = clamped < 0.0 ? -double{kStickRawLow} : double{kStickRawHigh};
  return static_cast<std::int32_t>(std::lround(clamped * scale));
}

// The standard mapping's numbers of a pad's buttons, in the order of kGamepadButtons. A pad in
// no known mapping has only the first two: its buttons 0 and 1.
constexpr std::array<int, kGamepadButtons.size()> kStandardButtons{
    PagePads::kButtonA,   PagePads::kButtonB, PagePads::kDpadLeft,
    PagePads::kDpadRight, PagePads::kDpadUp,  PagePads::kDpadDown};
constexpr std::size_t kPlainButtons = 2;

PadReading reading_of(const PadSnapshot& pad) {
  PadReading reading{pad.index};
  reading[Control::kStickX] = raw_axis(pad.axis_x);
  reading[Control::kStickY] = raw_axis(pad.axis_y);
  const std::size_t known = pad.standard ? kStandardButtons.size() : kPlainButtons;
  for (std::size_t n = 0; n < known; ++n) {
    reading[kGamepadButtons[n]] = pressed(pad.buttons, kStandardButtons[n]) ? 1 : 0;
  }
  return reading;
}

}  // namespace

void PagePads::update(std::span<const PadSnapshot> pads) {
  // The page copies no more pads than are kept.
  std::array<PadReading, kMostPads> readings{};
  const std::size_t count = std::min(pads.size(), readings.size());
  for (std::size_t n = 0; n < count; ++n) readings[n] = reading_of(pads[n]);
  pads_.update(std::span<const PadReading>(readings.data(), count));
}

}  // namespace zorb::web
