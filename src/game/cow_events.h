#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace zorb {

// The cows' turn, right after the cow pass: one may step towards the gunner, one free slot may
// get a new cow on row 2, one may fire a beam down at the gunner (a hit costs one power). Each
// chance is one random_int(100); a slot is picked with random_int(7) only when the chance comes.
void cow_events(Console& console, GameState& game);

}  // namespace zorb
