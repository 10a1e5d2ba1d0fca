/*
 * Puts the closing message and final score on the screen, then holds until a key arrives.
 */
#include "game/game_over.h"

#include "game/frame.h"

namespace zorb {

namespace {
constexpr int kMessageRow = 10;
constexpr int kMessageColumn = 35;
constexpr int kMessageFg = 30;  // yellow, blinking
constexpr int kMessageBg = 0;
}  // namespace

void game_over(Console& console, GameState& game) {
  TextScreen& screen = console.screen;
  screen.set_cursor(kMessageRow, kMessageColumn);
  screen.set_colors(kMessageFg, kMessageBg);
  screen.write_line(" GAME OVER ");
  draw_status_line(screen, game);
  screen.refresh();
  // An empty result from wait_key counts as no key, so the wait begins again.
  do {
    game.key = console.controls.wait_key();
  } while (game.key.empty());
}

}  // namespace zorb
