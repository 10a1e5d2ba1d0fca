#pragma once

#include "console/console.h"
#include "game/game_state.h"

namespace zorb {

enum class FrameOutcome { Continue, GameOver, Quit };

// One frame of play: the cows, the keyboard, the gunner, the weapons, and the status line while
// play goes on. Called again and again by the play loop; keeps nothing between calls.
FrameOutcome run_frame(Console& console, GameState& game);

// Row 1: score, title and power, in yellow on blue, written over the previous line.
void draw_status_line(TextScreen& screen, const GameState& game);

}  // namespace zorb
