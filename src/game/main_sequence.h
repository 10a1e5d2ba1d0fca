#pragma once

#include "console/console.h"
#include "game/game_state.h"
#include "game/screens_around_play.h"

namespace zorb {

// The program's top level, entered once the console is ready: intro, title, a new game, frames
// until the game is over, the game-over wait, and round again. E or e during play leads to the
// quit screen, the only way out.
[[noreturn]] void main_sequence(Console& console, GameState& game, ScreensAroundPlay& screens);

}  // namespace zorb
