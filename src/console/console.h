#pragma once

#include <cstdint>

#include "console/controls.h"
#include "console/random.h"
#include "console/sound.h"
#include "console/text_screen.h"
#include "ports/clock.h"

namespace zorb {

// The console services the game and its screens work with: one of each for the whole run, owned
// by the program frame and handed down by reference.
struct Console {
  TextScreen& screen;
  Sound& sound;
  Controls& controls;
  RandomSource& random;
  Clock& clock;
};

// Waits until the deadline on the console's clock, with the picture brought up to date first.
inline void pause_until(Console& console, std::int64_t deadline_ns) {
  console.screen.refresh_before(deadline_ns);
  console.clock.sleep_until(deadline_ns);
}

// The same, ended early by a key pressed or let go (see Controls::wait_for_input_until).
inline void pause_until_input(Console& console, std::int64_t deadline_ns) {
  console.screen.refresh_before(deadline_ns);
  console.controls.wait_for_input_until(console.clock, deadline_ns);
}

inline void pause_for(Console& console, std::int64_t duration_ns) {
  pause_until(console, console.clock.now_ns() + duration_ns);
}

}  // namespace zorb
