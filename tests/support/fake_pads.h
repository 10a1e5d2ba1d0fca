#pragma once

#include <array>
#include <cstdint>

#include "ports/joystick_port.h"

namespace zorb::testing {

// Gamepads on the game port as a host's gamepads post them: the pad for joystick A plugged in
// first, then the one for B, each when the test first moves it.
class FakePads {
 public:
  static constexpr int kA = 0;
  static constexpr int kB = 1;

  explicit FakePads(JoystickPort& port) : port_(port) {}

  void hold(int joystick, JoystickControl button) { set(joystick, button, 1); }
  void release(int joystick, JoystickControl button) { set(joystick, button, 0); }
  void move(int joystick, JoystickControl axis, std::int32_t raw) { set(joystick, axis, raw); }
  void unplug(int joystick) { port_.post(JoystickEvent::unplugged(source(joystick))); }

 private:
  static JoystickSource source(int joystick) { return {JoystickSource::Kind::kPad, joystick}; }

  void set(int joystick, JoystickControl control, std::int32_t value) {
    for (; plugged_ <= joystick; ++plugged_) port_.post(JoystickEvent::plugged(source(plugged_)));
    port_.post(JoystickEvent::moved(source(joystick), control, value));
  }

  JoystickPort& port_;
  int plugged_ = 0;
};

}  // namespace zorb::testing
