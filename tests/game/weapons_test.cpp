/*
 * Runs the same tests on the laser, the disrupter and the cannon, each described by a WeaponCase
 * with its tunes, beam cells and damage factors. A shot draws its beam and plays its tune, once
 * per pass, wipes the beam and then costs the cows in reach some health. The tests look at the
 * screen from inside the sound hook, the one moment at which the beam is visible. Damage is
 * predicted with a twin generator that starts from the same state and makes the same draws.
 */
#include "game/weapons.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/param_names.h"
#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using ::testing::ElementsAreArray;
using testing::row_view;

constexpr const char* kHitTune = "music t255 l62 o1 eddfffdde o5 eeee";

using Fire = void (*)(Console&, GameState&);

// The offset d is the cow's column minus gunner_col. A cow is three cells wide and the beam is
// centred on gunner_col + 2, so at d = 1 the cow's middle cell is on the centre line and the
// factor is highest.
struct WeaponCase {
  const char* name;
  Fire fire;
  int top_row;
  std::vector<std::string> tunes;
  // Columns 74 to 80 at gunner_col 75 while each tune plays, on every beam row; then wiped.
  std::vector<std::string> beam_cells;
  std::string wiped_cells;
  std::vector<int> factors;  // for d = -3 to 5

  // The table starts at d = -3, hence the shift by 3; a d outside -3 to 5 would read beyond the
  // vector.
  int factor_at(int d) const { return factors[static_cast<std::size_t>(d + 3)]; }
};

const WeaponCase kLaser{"Laser",
                        fire_laser,
                        6,
                        {"music t255 l62 o1 fcdefcefd"},
                        {"   ⌂    | 7*3 12 7*3"},
                        "        | 7*3 12 7*3",
                        {0, 0, 0, 1, 2, 1, 0, 0, 0}};
const WeaponCase kDisrupter{"Disrupter",
                            fire_disrupter,
                            10,
                            {"music t255 l62 o1 g o2 g o3 g o4 g o5 o4 g o3 g o2 g o1 g"},
                            {"  ≡ ≡   | 7*2 9*3 7*2"},
                            "        | 7*2 9*3 7*2",
                            {0, 0, 0, 2, 3, 2, 0, 0, 0}};
// One tune and one beam view for each of three passes, in colours 11, 10 and 9. The wipe keeps the
// last colour, so the blank cells stay at 9.
const WeaponCase kCannon{"Cannon",
                         fire_cannon,
                         14,
                         {"music t255 l62 o3 gbgdcdaeadceg", "music t255 l62 o2 cgbgfcadg",
                          "music t255 l62 o1 gecfgefcgfa"},
                         {" |||||  | 7 11*5 7", " |||||  | 7 10*5 7", " |||||  | 7 9*5 7"},
                         "        | 7 9*5 7",
                         {0, 0, 2, 3, 4, 3, 2, 0, 0}};

class Weapons : public ::testing::TestWithParam<WeaponCase> {
 protected:
  Weapons() {
    game.gunner_col = 40;
    game.power = 1;  // random_int(1) is always 1: a hit costs exactly its factor
    // No weapon case uses these colours, so a beam drawn without setting its own would show up in
    // the cell checks.
    t.screen.set_colors(3, 4);
  }
  testing::TestConsole t;
  GameState game;
};

TEST_P(Weapons, BeamRunsFromRow24ToTheTopRowInItsColoursAndNeverReachesColumn80) {
  const WeaponCase& weapon = GetParam();
  game.gunner_col = 75;
  std::vector<std::string> seen;
  // The hook runs once per tune and stores all 25 rows, so the cannon leaves 75 entries, pass by
  // pass and from row 1 down.
  t.sound.on_play = [&](const std::string&) {
    for (int row = 1; row <= 25; ++row) seen.push_back(row_view(t.screen, row, 74, 80));
  };

  weapon.fire(t.console, game);

  EXPECT_THAT(t.log, ElementsAreArray(weapon.tunes));
  ASSERT_EQ(seen.size(), 25 * weapon.tunes.size());
  const std::string untouched = "        | 7*7";
  auto seen_row = seen.begin();
  for (std::size_t pass = 0; pass < weapon.tunes.size(); ++pass) {
    for (int row = 1; row <= 25; ++row) {
      const bool on_beam = row >= weapon.top_row && row <= 24;
      EXPECT_EQ(*seen_row++, on_beam ? weapon.beam_cells[pass] : untouched)
          << "pass " << pass << ", row " << row;
    }
  }
  for (int row = 1; row <= 25; ++row) {
    const bool on_beam = row >= weapon.top_row && row <= 24;
    EXPECT_EQ(row_view(t.screen, row, 74, 80), on_beam ? weapon.wiped_cells : untouched)
        << "wiped in the last pass's colours, row " << row;
  }
}

TEST_P(Weapons, HitTableGivesEachOffsetItsFactorAndOneDrawPerHit) {
  const WeaponCase& weapon = GetParam();
  for (int d = -3; d <= 5; ++d) {
    SCOPED_TRACE("d = " + std::to_string(d));
    // A new console for each offset keeps the log and the generator apart, while the game is
    // shared and its slot 3 is overwritten each time.
    testing::TestConsole shot;
    game.cows[3] = Cow{static_cast<std::int16_t>(40 + d), 20, 50};
    RandomSource twin(shot.random.state());
    const int factor = weapon.factor_at(d);
    // The value is not needed, since it can only be 1; the call moves the twin on by the one draw
    // that a hit makes.
    if (factor != 0) twin.random_int(1);

    weapon.fire(shot.console, game);

    EXPECT_EQ(game.cows[3].cow_health, 50 - factor);
    EXPECT_EQ(shot.random.state(), twin.state()) << "a draw only for a hit";
    std::vector<std::string> expected_log = weapon.tunes;
    if (factor != 0) expected_log.push_back(kHitTune);
    EXPECT_EQ(shot.log, expected_log) << "the hit tune after the weapon's own";
  }
}

TEST_P(Weapons, ReachesCowsOnItsTopRowAndBelowOnly) {
  const WeaponCase& weapon = GetParam();
  // All three cows stand at d = 1, where each weapon has its highest factor, so only the row
  // decides which of them is hit.
  game.cows[1] = Cow{41, static_cast<std::int16_t>(weapon.top_row - 1), 9};
  game.cows[2] = Cow{41, static_cast<std::int16_t>(weapon.top_row), 9};
  game.cows[3] = Cow{41, 23, 9};

  weapon.fire(t.console, game);

  EXPECT_EQ(game.cows[1].cow_health, 9);
  EXPECT_LT(game.cows[2].cow_health, 9);
  EXPECT_LT(game.cows[3].cow_health, 9);
}

TEST_P(Weapons, DamageIsTheFactorTimesOneDrawOfPowerPerHitInSlotOrder) {
  const WeaponCase& weapon = GetParam();
  game.power = 10;
  // Slot 6 is filled before slot 2, yet slot 2 must get the first draw. With the laser, slot 2 at
  // d = 2 loses 1 times the first draw and slot 6 at d = 1 loses 2 times the second.
  game.cows[6] = Cow{41, 20, 30};
  game.cows[2] = Cow{42, 22, 30};
  RandomSource twin(t.random.state());
  const int first = twin.random_int(10);
  const int second = twin.random_int(10);

  weapon.fire(t.console, game);

  EXPECT_EQ(game.cows[2].cow_health, 30 - weapon.factors[2 + 3] * first);
  EXPECT_EQ(game.cows[6].cow_health, 30 - weapon.factors[1 + 3] * second);
  EXPECT_EQ(t.random.state(), twin.state());
}

TEST_P(Weapons, HitsADestroyedCowAgainButNeverAFreeSlot) {
  const WeaponCase& weapon = GetParam();
  // Row 0 is what marks a slot as free, not its health: the cow at -3 is still on row 20 and is
  // hit, for the laser down to -5. The free slot has the same column, so only its row spares it.
  game.cows[4] = Cow{41, 20, -3};
  game.cows[5] = Cow{41, 0, 0};

  weapon.fire(t.console, game);

  EXPECT_EQ(game.cows[4].cow_health, -3 - weapon.factors[1 + 3]);
  EXPECT_EQ(game.cows[5], (Cow{41, 0, 0}));
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), kHitTune), 1);
}

TEST_P(Weapons, ChangesNothingButHealthAndBlanksTheCowsItCrosses) {
  const WeaponCase& weapon = GetParam();
  game.power = 3;
  game.kills = 8;
  // The factor at d = 1 is at least 2, so one hit takes health 1 below zero whatever the draw. Row
  // and kills must still wait for the cow pass.
  game.cows[1] = Cow{41, 20, 1};
  t.screen.set_cursor(20, 41);
  t.screen.write_text("COW");

  weapon.fire(t.console, game);

  EXPECT_EQ(game.cows[1].cow_row, 20) << "a destroyed cow waits for the next cow pass";
  EXPECT_EQ(game.power, 3);
  EXPECT_EQ(game.kills, 8);
  EXPECT_NE(t.screen.cell(0, 20, 42).code, 'O') << "the beam wiped the cow's eye";
}

INSTANTIATE_TEST_SUITE_P(Each, Weapons, ::testing::Values(kLaser, kDisrupter, kCannon),
                         testing::ByName());

TEST(WeaponDamage, AtPowerZeroEachHitDoesExactlyItsFactor) {
  testing::TestConsole t;
  GameState game;
  game.gunner_col = 40;
  game.power = 0;
  game.cows[1] = Cow{41, 20, 20};

  fire_cannon(t.console, game);

  // At d = 1 the cannon's factor is 4, so 20 becomes 16.
  EXPECT_EQ(game.cows[1].cow_health, 16);
}

TEST(WeaponDamage, HealthStopsAtTheSixteenBitFloorInsteadOfWrapping) {
  testing::TestConsole t;
  GameState game;
  game.gunner_col = 40;
  game.power = 1;
  // The hit costs 4, which would lead to -32'770. Wrapped to 16 bits that would be 32'766, and a
  // destroyed cow would be back at nearly full health.
  game.cows[1] = Cow{41, 20, -32'766};

  fire_cannon(t.console, game);

  EXPECT_EQ(game.cows[1].cow_health, -32'768);
}

}  // namespace
}  // namespace zorb
