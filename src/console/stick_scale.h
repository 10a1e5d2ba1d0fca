#pragma once

#include "ports/joystick_port.h"

namespace zorb {

// A host stick axis (kStickRawLow to kStickRawHigh) on the game port's 0 to 255 scale. The game
// moves the gunner for readings below 50 and above 100, so the dead zone maps to the rest value and
// its edges sit right at those thresholds: the gunner starts moving where the stick leaves the dead
// zone, not somewhere further along the travel.
inline constexpr int kStickFullLow = 0;     // full left or full up
inline constexpr int kStickRest = 75;       // centred, and an unplugged stick
inline constexpr int kStickFullHigh = 150;  // full right or full down
// About 40 % of the travel: more than a worn stick drifts at rest, less than a firm half push.
inline constexpr int kStickDeadZone = 13000;

int stick_to_port_scale(int raw) noexcept;

}  // namespace zorb
