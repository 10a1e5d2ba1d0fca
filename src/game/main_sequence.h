#pragma once

#include "console/console.h"
#include "game/front_end.h"
#include "game/game_state.h"

namespace zorb {

// The program's top level, entered once the console is ready: intro, title, a new game, frames
// until the game is over, the game-over wait, and round again. E or e during play leads to the
// quit screen, the only way out.
[[noreturn]] void main_sequence(Console& console, GameState& game, FrontEnd& front_end);

}  // namespace zorb
