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

// The browser's gamepads as the game port's joysticks A and B. The first pad connected is
// joystick A, the second joystick B; a pad plugged in later takes the first free one. A pad in
// the standard mapping gives its left stick (the d-pad overrides it) and its A and B buttons; any
// other pad its axes 0 and 1 and buttons 0 and 1.
class PadPort final : public JoystickPort {
 public:
  // Standard-mapping button numbers.
  static constexpr int kButtonA = 0;
  static constexpr int kButtonB = 1;
  static constexpr int kDpadUp = 12;
  static constexpr int kDpadDown = 13;
  static constexpr int kDpadLeft = 14;
  static constexpr int kDpadRight = 15;

  // The pads connected now, polled by the page. Presses between two polls latch.
  void update(std::span<const PadSnapshot> pads);

  int axis(int n) override;
  bool button_held(int n) override;
  unsigned take_presses() override;
  // How often the game has read the port: whether it plays.
  std::uint64_t reads() const { return reads_; }

 private:
  struct Joystick {
    int index = -1;  // the browser's, -1 while none is plugged in
    bool ever_connected = false;
    int x = 0;
    int y = 0;
    bool button1 = false;
    bool button2 = false;
  };
  static constexpr int kJoysticks = 2;

  void release_missing(std::span<const PadSnapshot> pads);
  Joystick* joystick_of(int index);
  Joystick* free_joystick();
  void read(Joystick& joystick, int slot, const PadSnapshot& pad);

  std::array<Joystick, kJoysticks> joysticks_{};
  unsigned presses_ = 0;
  std::uint64_t reads_ = 0;
};

}  // namespace zorb::web
