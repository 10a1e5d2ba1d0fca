/*
 * Gives the cows their turn as three chances: a step, a new cow, a beam. Each draws against its
 * threshold first and only then picks a slot, which may prove unsuitable and end the attempt.
 * Kills are added to the draw for steps and beams, so these come more often as the score rises.
 * Changes go into the shared cow table, and the next cow pass shows them.
 */
#include "game/cow_events.h"

#include <cstdint>
#include <string_view>

namespace zorb {

namespace {

constexpr std::int16_t kChanceRange = 100;
constexpr int kAdvanceAbove = 70;  // 3 * kills + r
constexpr int kRespawnAbove = 60;  // r
constexpr int kBeamAbove = 95;     // kills + r
constexpr std::int16_t kSlotRange = kLastPlaySlot;
constexpr std::int16_t kLowestCowRow = 23;
constexpr std::int16_t kTopCowRow = 2;
constexpr std::int16_t kNewHealthRange = 5;
constexpr std::int16_t kNewColumnRange = 65;  // plus 5: columns 6 to 70
constexpr std::int16_t kNewColumnOffset = 5;
constexpr int kGunnerRow = 25;
constexpr int kBeamFg = 11;
constexpr int kBeamBg = 0;
constexpr std::string_view kBeamGlyph{"\xB3", 1};
constexpr std::string_view kBeamTune = "t255 l62 o4 feg";
constexpr std::string_view kGunnerHitTune = "t255 o2 l62 gdcfecedefcdaa";

Cow& pick_slot(Console& console, GameState& game) {
  return game.cows[console.random.random_int(kSlotRange)];
}

// The cow is wiped in the colours the cow pass left and drawn again by the next pass.
void advance_cow(Console& console, GameState& game) {
  // With no kills, draws of 71 to 100 pass, 30 in 100; from 24 kills on, 72 + 1 already passes, so
  // a slot is tried every time.
  if (3 * game.kills + console.random.random_int(kChanceRange) <= kAdvanceAbove) return;
  Cow& cow = pick_slot(console, game);
  if (cow.cow_health <= 0) return;
  console.screen.set_cursor(cow.cow_row, cow.cow_col);
  console.screen.write_text("   ");
  // At most one of these two steps acts: a cow at 21 with the gunner at 20 moves to 20, and the
  // second test then fails.
  if (game.gunner_col < cow.cow_col) --cow.cow_col;
  if (cow.cow_col < game.gunner_col) ++cow.cow_col;
  if (cow.cow_row < kLowestCowRow) ++cow.cow_row;
}

void respawn_cow(Console& console, GameState& game) {
  if (console.random.random_int(kChanceRange) <= kRespawnAbove) return;
  Cow& cow = pick_slot(console, game);
  if (cow.cow_row != 0) return;
  cow.cow_health = console.random.random_int(kNewHealthRange);
  cow.cow_col =
      static_cast<std::int16_t>(console.random.random_int(kNewColumnRange) + kNewColumnOffset);
  cow.cow_row = kTopCowRow;
}

void draw_beam_column(TextScreen& screen, const Cow& cow, std::string_view glyph) {
  for (int row = cow.cow_row + 1; row <= kGunnerRow; ++row) {
    screen.set_cursor(row, cow.cow_col + 1);
    screen.write_text(glyph);
  }
}

// The beam's column lands on the gunner's visible middle three characters for these cases only.
void hit_gunner(Console& console, GameState& game, const Cow& cow) {
  // The beam falls at cow_col + 1: with the gunner at 15, cows at 15 to 17 strike columns 16 to
  // 18. One offset at most can match, so a beam costs no more than one power.
  for (int offset = 0; offset <= 2; ++offset) {
    if (game.gunner_col + offset != cow.cow_col) continue;
    --game.power;
    console.sound.play_music(kGunnerHitTune);
  }
}

void fire_cow_beam(Console& console, GameState& game) {
  if (game.kills + console.random.random_int(kChanceRange) <= kBeamAbove) return;
  const Cow& cow = pick_slot(console, game);
  if (cow.cow_health <= 0) return;
  console.screen.set_colors(kBeamFg, kBeamBg);
  draw_beam_column(console.screen, cow, kBeamGlyph);
  console.sound.play_music(kBeamTune);
  // The blanks reach row 25 too and may cut into the gunner, which move_gunner draws again later
  // in the frame.
  draw_beam_column(console.screen, cow, " ");
  hit_gunner(console, game, cow);
}

}  // namespace

void cow_events(Console& console, GameState& game) {
  advance_cow(console, game);
  respawn_cow(console, game);
  fire_cow_beam(console, game);
}

}  // namespace zorb
