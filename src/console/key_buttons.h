#pragma once

#include <array>
#include <cstdint>

#include "ports/joystick_port.h"
#include "ports/key_event.h"

namespace zorb {

// The keyboard's 1 and 2 as buttons 1 and 2 of a stand-in source for joystick A: the keys in the
// 1 and 2 places of the top row, where the front end knows places, and the keys that type 1 or 2.
// A keyboard that reports releases holds the button from a key's press to its release, as a
// gamepad's button is held, so that the clock tick's sampling latches it again while it is down.
// Without releases a key is only a press: its button goes down and up again at once.
class KeyButtons {
 public:
  KeyButtons(JoystickPort& port, JoystickSource source) : port_(port), source_(source) {}

  void on_key(const KeyEvent& event, bool releases_reported, std::int64_t now_ns);
  // A hold that has neither repeated nor ended for the keyboard joystick's silent-hold limit
  // lost its release and is let go.
  void let_go_silent_holds(std::int64_t now_ns);

 private:
  struct Hold {
    bool down = false;
    std::int64_t last_event_ns = 0;
  };

  void set(std::size_t key, bool down);

  JoystickPort& port_;
  const JoystickSource source_;
  std::array<Hold, 2> holds_{};  // keys 1 and 2
};

}  // namespace zorb
