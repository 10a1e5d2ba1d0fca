#pragma once

#include <cstdint>
#include <string>

#include "ports/clock.h"

namespace zorb {

// The keyboard and the joystick as the game uses them. Implemented by InputDevices.
class Controls {
 public:
  virtual ~Controls() = default;
  // "" when no key waits, one byte for a character key, NUL and a PC scan code for the others.
  // Never waits when keys come from the terminal.
  virtual std::string read_key() = 0;
  // Blocks without spinning until a key arrives, then takes it as read_key would.
  virtual std::string wait_key() = 0;
  // Axis 0 to 3 (A-X, A-Y, B-X, B-Y): 0 to 255, rest between 50 and 100.
  virtual int joystick_axis(int n) = 0;
  // Even n: pressed since the last such read (-1 or 0); odd n: held now. Button n / 2.
  virtual int joystick_button(int n) = 0;
  // Waits on the clock until the deadline, or less when the keyboard tells of a key pressed or
  // let go (not of a repeat), so that what answers it need not wait the rest out. Keyboards that
  // cannot tell a press from a repeat, and redirected input, wait out the deadline, as does this.
  virtual void wait_for_input_until(Clock& clock, std::int64_t deadline_ns) {
    clock.sleep_until(deadline_ns);
  }
};

}  // namespace zorb
