/*
 * Resets the score, gunner and power and lines up the starting cows.
 */
#include "game/game_state.h"

#include "console/random.h"

namespace zorb {

namespace {
constexpr std::int16_t kStartColumn = 15;
constexpr std::int16_t kStartPower = 10;
constexpr std::int16_t kStartRow = 2;
constexpr std::int16_t kStartHealthRange = 3;
constexpr int kSetUpSlots = 10;
}  // namespace

void new_game(GameState& game, RandomSource& random) {
  // The count in kills_toward_bonus is left alone: with 7 carried over, the third kill of this
  // game earns a power.
  game.kills = 0;
  game.gunner_col = kStartColumn;
  game.power = kStartPower;
  for (int slot = 1; slot <= kSetUpSlots; ++slot) {
    Cow& cow = game.cows[slot];
    cow.cow_col = static_cast<std::int16_t>(10 * slot);
    cow.cow_row = kStartRow;
    cow.cow_health = random.random_int(kStartHealthRange);
  }
}

}  // namespace zorb
