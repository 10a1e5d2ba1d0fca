#pragma once

#include <cstdint>

#include "ports/clock.h"

namespace zorb::web {

// What the program is about, as the page sees it from its keyboard and game port, for what the
// page may let rest while nothing needs it. The program waits for the player when it looks at
// the keys but not at the joystick (the title screen, between its passes), or waits for a key
// (the game-over wait, a prompt); it plays while it reads the joystick. Then:
//   - the sound device may rest while the program waits for the player and nothing sounds: the
//     next sound can only come after the player's key, which wakes the device ahead of it (the
//     intro, which reads neither, keeps it awake for its tones);
//   - the page has the browser look for gamepads only while the game reads the joystick, or
//     once one is connected: that search wakes the browser a few hundred times a second.
class PageActivity {
 public:
  // How long a look at the keys or the joystick counts as the program's present business.
  static constexpr std::int64_t kRecentNs = 1 * kNanosPerSecond;

  void keys_read(std::int64_t now_ns) { keys_read_ns_ = now_ns; }
  void joystick_read(std::int64_t now_ns) { joystick_read_ns_ = now_ns; }

  bool waits_for_player(std::int64_t now_ns, bool waits_for_key) const;
  bool sound_may_rest(std::int64_t now_ns, bool sounding, bool waits_for_key) const {
    return !sounding && waits_for_player(now_ns, waits_for_key);
  }
  bool wants_gamepads(std::int64_t now_ns) const { return recent(joystick_read_ns_, now_ns); }

 private:
  static bool recent(std::int64_t at_ns, std::int64_t now_ns) { return now_ns - at_ns < kRecentNs; }

  std::int64_t keys_read_ns_ = INT64_MIN / 2;
  std::int64_t joystick_read_ns_ = INT64_MIN / 2;
};

}  // namespace zorb::web
