#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace zorb {

// The first step of every frame: draws the live cows of slots 1 to 7 and fades out each
// destroyed one still on the board, freeing its slot and counting the kill (one power back every
// tenth kill). Draws no random number.
void cow_pass(Console& console, GameState& game);

}  // namespace zorb
