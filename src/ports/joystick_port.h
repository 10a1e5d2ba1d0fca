// The joystick port: the front end's joysticks on the PC game port's scale.
#pragma once

namespace zorb {

// The host's joysticks on the game port's scale. Buttons are numbered as the latches are: 0 A
// button 1, 1 B button 1, 2 A button 2, 3 B button 2. Safe to call from any thread.
class JoystickPort {
 public:
  virtual ~JoystickPort() = default;
  // Axis 0 to 3 (A-X, A-Y, B-X, B-Y) on 0 to 255, rest between 50 and 100; -1 when no joystick
  // has reported that axis yet (the axis then keeps its last value, 0 at start).
  virtual int axis(int n) = 0;
  virtual bool button_held(int n) = 0;
  // The buttons pressed since the last call, as bits 1 << n, so that a press shorter than one
  // sampling tick is not lost.
  virtual unsigned take_presses() = 0;
};

}  // namespace zorb
