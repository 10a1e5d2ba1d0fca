#include "game/main_sequence.h"

#include "game/game_over.h"
#include "game/play_loop.h"

namespace zorb {

namespace {
constexpr int kPlayFg = 5;
constexpr int kPlayBg = 0;
}  // namespace

void main_sequence(Console& console, GameState& game, ScreensAroundPlay& screens) {
  for (;;) {
    // In the colours current now: the console's at the first pass, game over's afterwards.
    console.screen.clear_screen();
    screens.run_intro();
    screens.run_title_screen();
    new_game(game, console.random);
    console.screen.set_colors(kPlayFg, kPlayBg);
    console.screen.clear_screen();
    if (run_frames(console, game) == FrameOutcome::Quit) screens.run_quit_screen();
    game_over(console, game);
  }
}

}  // namespace zorb
