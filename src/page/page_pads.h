#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "ports/joystick_port.h"

namespace zorb::web {

// One entry of navigator.getGamepads() as the page copies it: the browser's index, whether the
// pad uses the standard mapping, its first two axes (-1 to 1) and buttons 0 to 15 as bits.
struct PadSnapshot {
  int index = -1;
  bool standard = true;
  double axis_x = 0.0;
  double axis_y = 0.0;
  std::uint32_t buttons = 0;
};

// The browser's gamepads, translated into the game port's events: each pad the browser shows is a
// pad on the game port, which decides which joystick it drives. A pad in the standard mapping
// gives its left stick, its d-pad and its A and B buttons; any other pad its axes 0 and 1 and
// buttons 0 and 1.
class PagePads {
 public:
  // Standard-mapping button numbers.
  static constexpr int kButtonA = 0;
  static constexpr int kButtonB = 1;
  static constexpr int kDpadUp = 12;
  static constexpr int kDpadDown = 13;
  static constexpr int kDpadLeft = 14;
  static constexpr int kDpadRight = 15;
  // The most pads the page copies at a time.
  static constexpr std::size_t kMostPads = 4;

  // The run's game port, which hears the pads from here on, until detach(). Before, and after,
  // polls send nothing.
  void attach(JoystickPort& port) { port_ = &port; }
  void detach() { port_ = nullptr; }
  // How often the game has read the port the pads feed: whether it plays.
  std::uint64_t reads() const { return port_ != nullptr ? port_->reads() : 0; }

  // The pads connected now, polled by the page: those gone since the last poll are unplugged,
  // those new plugged in.
  void update(std::span<const PadSnapshot> pads);

 private:
  void unplug_missing(std::span<const PadSnapshot> pads);
  void send(const PadSnapshot& pad);

  JoystickPort* port_ = nullptr;
  std::array<int, kMostPads> plugged_{-1, -1, -1, -1};  // the browser's indices, -1 for none
};

}  // namespace zorb::web
