#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace zorb {

// The end of a game: a blinking " GAME OVER " over the frozen playfield, the final status line,
// then a wait (idle, not polling) for any key, E and e included. The key is taken into `key` and
// does nothing else; the joystick is not read, so a button pressed meanwhile stays latched.
void game_over(Console& console, GameState& game);

}  // namespace zorb
