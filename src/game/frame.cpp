/*
 * Plays one frame in a fixed order: the cows act, one key is read, the gunner moves, and the
 * weapons fire from the new column. The key stays in the game state, where the cannon and the quit
 * test both look for it. Cows destroyed here are faded and counted by the next frame's cow pass.
 */
#include "game/frame.h"

#include <cstdint>

#include "game/cow_events.h"
#include "game/cow_pass.h"
#include "game/weapons.h"

namespace zorb {

namespace {

constexpr int kGunnerRow = 25;
constexpr int kGunnerFg = 14;
constexpr int kGunnerBg = 0;
constexpr std::int16_t kLeftmostColumn = 5;
constexpr std::int16_t kRightmostColumn = 75;  // the gunner's right blank stays off column 80
constexpr int kStickAxis = 0;                  // joystick A, horizontal
constexpr int kPushedLeftBelow = 50;
constexpr int kPushedRightAbove = 100;
constexpr int kButton1Pressed = 0;  // latched reads of joystick A's buttons
constexpr int kButton2Pressed = 4;

constexpr int kStatusFg = 14;
constexpr int kStatusBg = 1;
constexpr int kTitleColumn = 25;
constexpr int kPowerColumn = 68;

void draw_gunner(TextScreen& screen, const GameState& game) {
  screen.set_cursor(kGunnerRow, game.gunner_col);
  screen.write_text(gunner_glyph);
}

// Two separate readings: the left test sees the first, the right test the second.
void steer_gunner(Controls& controls, GameState& game) {
  if (controls.joystick_axis(kStickAxis) < kPushedLeftBelow && game.gunner_col > kLeftmostColumn) {
    --game.gunner_col;
  }
  if (controls.joystick_axis(kStickAxis) > kPushedRightAbove &&
      game.gunner_col < kRightmostColumn) {
    ++game.gunner_col;
  }
}

// The first drawing mends what a cow's beam blanked, the second shows the new column. A step is
// one column at most, so the blanks at the glyph's ends leave no trail: from 15 to 16, column 15
// was already blank.
void move_gunner(Console& console, GameState& game) {
  console.screen.set_colors(kGunnerFg, kGunnerBg);
  draw_gunner(console.screen, game);
  steer_gunner(console.controls, game);
  draw_gunner(console.screen, game);
}

void fire_weapons(Console& console, GameState& game) {
  if (console.controls.joystick_button(kButton1Pressed) != 0) fire_laser(console, game);
  if (console.controls.joystick_button(kButton2Pressed) != 0) fire_disrupter(console, game);
  if (game.key == " ") fire_cannon(console, game);
}

}  // namespace

FrameOutcome run_frame(Console& console, GameState& game) {
  cow_pass(console, game);
  cow_events(console, game);
  game.key = console.controls.read_key();
  move_gunner(console, game);
  fire_weapons(console, game);
  // Tested before power, so e on the frame that loses the last power still gives Quit.
  if (game.key == "e" || game.key == "E") return FrameOutcome::Quit;
  if (game.power < 1) return FrameOutcome::GameOver;
  draw_status_line(console.screen, game);
  return FrameOutcome::Continue;
}

void draw_status_line(TextScreen& screen, const GameState& game) {
  screen.set_colors(kStatusFg, kStatusBg);
  screen.set_cursor(1, 1);
  screen.write_text(" SCORE ");
  // Needs more than 16 bits from 328 kills on: 32,800 is above 32,767.
  screen.write_number(std::int32_t{game.kills} * 100);
  screen.tab_to(kTitleColumn);
  screen.write_text("Quillfen Zorbellion!");
  screen.tab_to(kPowerColumn);
  screen.write_text("POWER ");
  screen.write_number(std::int32_t{game.power} * 10);
  // The blank covers the old percent sign when 100% shrinks to 90%.
  screen.write_text("% ");
}

}  // namespace zorb
