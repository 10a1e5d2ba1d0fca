/*
 * Checks that new_game resets column, power, kills and the cows in slots 1 to 10, and leaves the
 * bonus count, the last key and slot 0 alone.
 */
#include "game/game_state.h"

#include <gtest/gtest.h>

#include "console/random.h"

namespace zorb {
namespace {

TEST(NewGame, SetsUpTenSlotsOnRowTwoWithTenDrawsInSlotOrder) {
  RandomSource random(4'242);
  // The same seed gives the same sequence, so drawing here in slot order predicts each cow's
  // health and the generator's final state.
  RandomSource expected_draws(4'242);
  GameState game;
  game.kills = 7;
  game.kills_toward_bonus = 6;
  game.key = "x";
  game.cows[0] = Cow{1, 2, 3};

  new_game(game, random);

  EXPECT_EQ(game.gunner_col, 15);
  EXPECT_EQ(game.power, 10);
  EXPECT_EQ(game.kills, 0);
  for (int slot = 1; slot <= 10; ++slot) {
    const std::int16_t health = expected_draws.random_int(3);
    EXPECT_EQ(game.cows[slot], (Cow{static_cast<std::int16_t>(10 * slot), 2, health}))
        << "slot " << slot;
  }
  EXPECT_EQ(random.state(), expected_draws.state()) << "exactly ten draws";
  EXPECT_EQ(game.kills_toward_bonus, 6) << "the bonus count runs on across games";
  EXPECT_EQ(game.key, "x");
  EXPECT_EQ(game.cows[0], (Cow{1, 2, 3})) << "slot 0 is never written";
}

}  // namespace
}  // namespace zorb
