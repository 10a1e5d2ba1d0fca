#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace zorb {

// The gunner's three weapons, fired by the frame in this order. Each draws its beam from row 24
// up to its top row, plays its tune, wipes the beam, then damages every cow of slots 1 to 7 that
// stands in its columns at or below the top row: factor * random_int(power), one draw and one hit
// tune per hit, destroyed cows included. The next cow pass fades and counts the destroyed ones.
void fire_laser(Console& console, GameState& game);      // button 1, column gunner_col + 2
void fire_disrupter(Console& console, GameState& game);  // button 2, columns gunner_col + 1, + 3
void fire_cannon(Console& console, GameState& game);     // space, columns gunner_col to + 4

}  // namespace zorb
