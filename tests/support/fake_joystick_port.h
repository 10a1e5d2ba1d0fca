#pragma once

#include <array>

#include "ports/joystick_port.h"

namespace zorb::testing {

// Joysticks whose axes, held buttons and press events the test sets.
class FakeJoystickPort final : public JoystickPort {
 public:
  int axis(int n) override { return axes[static_cast<std::size_t>(n)]; }
  bool button_held(int n) override { return held[static_cast<std::size_t>(n)]; }
  unsigned take_presses() override {
    const unsigned taken = presses;
    presses = 0;
    return taken;
  }

  // Holds a button down, reporting its press event as the host's joystick would.
  void hold(int button) {
    held[static_cast<std::size_t>(button)] = true;
    presses |= 1u << button;
  }
  void release(int button) { held[static_cast<std::size_t>(button)] = false; }

  std::array<int, 4> axes{-1, -1, -1, -1};
  std::array<bool, 4> held{};
  unsigned presses = 0;
};

}  // namespace zorb::testing
