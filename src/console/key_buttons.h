#pragma once

#include <array>
#include <cstdint>

#include "ports/key_event.h"

namespace zorb {

// The keyboard's 1 and 2 as joystick A's buttons 1 and 2 (latch numbers 0 and 2): the keys in the
// 1 and 2 places of the top row, where the front end knows places, and the keys that type 1 or 2. A
// keyboard that reports releases holds the button from a key's press to its release, as a gamepad's
// button is held, so that the clock tick's sampling latches it again while it is down. Without
// releases a key is only a press.
class KeyButtons {
 public:
  static constexpr unsigned kNoButton = 0;

  // The buttons a key event presses anew, as bits 1 << latch number: those to latch now.
  unsigned on_key(const KeyEvent& event, bool releases_reported, std::int64_t now_ns);
  // The buttons held down now, as bits 1 << latch number. A hold that has neither repeated nor
  // ended for the keyboard joystick's silent-hold limit lost its release and is let go.
  unsigned held(std::int64_t now_ns);

 private:
  struct Hold {
    bool down = false;
    std::int64_t last_event_ns = 0;
  };
  std::array<Hold, 2> holds_{};  // keys 1 and 2
};

}  // namespace zorb
