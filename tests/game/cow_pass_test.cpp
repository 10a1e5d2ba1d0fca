/*
 * Runs cow_pass over prepared slots and reads back the screen, the tunes and the counters. A slot
 * on row 0 is skipped, a cow with health above 0 is drawn, and any other is faded out, counted as
 * a kill and freed by clearing its row. Slots go in rising order, so a later one can draw over
 * what an earlier one left. The on_play hook samples the fade while it runs, as each step is drawn
 * before its tune plays.
 */
#include "game/cow_pass.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using ::testing::ElementsAre;
using testing::row_view;

// The highest health that counts as destroyed; negative values fade in the same way, as slot 5
// shows further down.
constexpr std::int16_t kDestroyed = 0;

class CowPass : public ::testing::Test {
 protected:
  CowPass() {
    t.screen.set_colors(3, 4);  // anything but the pass's own colours
  }
  testing::TestConsole t;
  GameState game;
};

// The middle character has its own colour, 172, between sides of colour 10, and the cells next to
// the cow stay untouched.
TEST_F(CowPass, DrawsLiveCowsInTheirColoursWithTheBlinkingEye) {
  game.cows[1] = Cow{20, 5, 2};
  game.cows[7] = Cow{75, 23, 1};
  const std::uint32_t random_before = t.random.state();

  cow_pass(t.console, game);

  EXPECT_EQ(row_view(t.screen, 5, 19, 23), " ╘º╛  | 7 10 172 10 7");
  EXPECT_EQ(row_view(t.screen, 23, 75, 77), "╘º╛ | 10 172 10");
  EXPECT_TRUE(t.log.empty()) << "a live cow makes no sound";
  EXPECT_EQ(t.random.state(), random_before) << "the pass draws no random number";
}

// The colours are set even when there is nothing to draw. The cow events wipe in whatever colours
// are current, so they depend on this.
TEST_F(CowPass, FreeSlotsDrawNothingButLeaveTheFadeColoursSet) {
  const TextScreen::State before = t.screen.state();

  cow_pass(t.console, game);

  // Only the page contents are compared, since the current colours are meant to change.
  EXPECT_EQ(t.screen.state().pages, before.pages);
  EXPECT_EQ(t.screen.foreground(), 15);
  EXPECT_EQ(t.screen.background(), 0);
  EXPECT_TRUE(t.log.empty());
}

// The first four steps cover three columns and leave the fourth in colour 7; the last one blanks
// four. The octave falls from 5 to 1 along with the shading.
TEST_F(CowPass, FadesADestroyedCowInFiveStepsEachWithItsTuneThenFreesTheSlot) {
  game.cows[3] = Cow{30, 7, kDestroyed};
  std::vector<std::string> seen;
  t.sound.on_play = [&](const std::string& call) {
    seen.push_back(call + " / " + row_view(t.screen, 7, 30, 33));
  };

  cow_pass(t.console, game);

  EXPECT_THAT(seen, ElementsAre("music o5 ede / ███  | 15*3 7", "music o4 ede / ▓▓▓  | 15*3 7",
                                "music o3 ede / ▒▒▒  | 15*3 7", "music o2 ede / ░░░  | 15*3 7",
                                "music o1 ede /      | 15*4"));
  EXPECT_EQ(game.cows[3], (Cow{30, 0, kDestroyed})) << "only the row is cleared";
  EXPECT_EQ(game.kills, 1);
  EXPECT_EQ(game.kills_toward_bonus, 1);
}

// Slot 5 is filled first here, yet slot 2 fades first, and all its five steps end before the next
// cow begins.
TEST_F(CowPass, SeveralDestroyedCowsFadeOneAfterTheOtherInSlotOrder) {
  game.cows[5] = Cow{50, 9, -4};
  game.cows[2] = Cow{20, 4, kDestroyed};
  std::vector<int> rows_faded;
  // The cursor is still on the row of the step just drawn when its tune plays, so it tells which
  // cow is fading.
  t.sound.on_play = [&](const std::string&) { rows_faded.push_back(t.screen.cursor_row()); };

  cow_pass(t.console, game);

  EXPECT_THAT(rows_faded, ElementsAre(4, 4, 4, 4, 4, 9, 9, 9, 9, 9));
  EXPECT_EQ(game.kills, 2);
  EXPECT_EQ(game.cows[2].cow_row, 0);
  EXPECT_EQ(game.cows[5].cow_row, 0);
}

// The last fade step blanks a fourth column. A live cow standing there loses its left character
// unless its slot comes later in the pass and draws it again.
struct FourthColumnCase {
  int faded_slot;
  int live_slot;
  const char* expected;
};

class FadeFourthColumn : public CowPass, public ::testing::WithParamInterface<FourthColumnCase> {};

TEST_P(FadeFourthColumn, BlanksTheNeighboursLeftCharacterUnlessItIsDrawnLater) {
  // The faded cow covers columns 30 to 32, which makes 33, the live cow's left character, the
  // fourth column.
  game.cows[GetParam().faded_slot] = Cow{30, 4, kDestroyed};
  game.cows[GetParam().live_slot] = Cow{33, 4, 3};

  cow_pass(t.console, game);

  EXPECT_EQ(row_view(t.screen, 4, 30, 35), GetParam().expected);
}

// With the live cow in slot 2 it is drawn after the fade and comes out whole; in slot 1 it was
// drawn before, and its left character stays blank.
INSTANTIATE_TEST_SUITE_P(SlotOrder, FadeFourthColumn,
                         ::testing::Values(FourthColumnCase{1, 2, "   ╘º╛ | 15*3 10 172 10"},
                                           FourthColumnCase{2, 1, "    º╛ | 15*4 172 10"}),
                         [](const auto& instance) {
                           return "Faded" + std::to_string(instance.param.faded_slot) + "Live" +
                                  std::to_string(instance.param.live_slot);
                         });

struct BonusCase {
  std::int16_t toward_bonus;
  int destroyed;
  std::int16_t power_after;
  std::int16_t toward_bonus_after;
};

class PowerBonus : public CowPass, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(PowerBonus, EveryTenthKillGivesOnePower) {
  game.power = 4;
  // The bonus follows its own counter, not kills, so 20 kills with 8 towards the bonus is a valid
  // start.
  game.kills = 20;
  game.kills_toward_bonus = GetParam().toward_bonus;
  for (int slot = 1; slot <= GetParam().destroyed; ++slot) {
    game.cows[slot] = Cow{static_cast<std::int16_t>(10 * slot), 3, kDestroyed};
  }

  cow_pass(t.console, game);

  EXPECT_EQ(game.kills, 20 + GetParam().destroyed);
  EXPECT_EQ(game.power, GetParam().power_after);
  EXPECT_EQ(game.kills_toward_bonus, GetParam().toward_bonus_after);
}

// The count returns to 0 at ten and goes on within the same pass: from 8, three kills run 9, 0, 1
// and give one power.
INSTANTIATE_TEST_SUITE_P(Counts, PowerBonus,
                         ::testing::Values(BonusCase{0, 1, 4, 1}, BonusCase{8, 1, 4, 9},
                                           BonusCase{9, 1, 5, 0}, BonusCase{8, 3, 5, 1},
                                           BonusCase{3, 7, 5, 0}),
                         [](const auto& instance) {
                           return "Toward" + std::to_string(instance.param.toward_bonus) +
                                  "Destroyed" + std::to_string(instance.param.destroyed);
                         });

// Three kills from 32,766 would overflow the 16-bit count, so it stays at 32,767, while the bonus
// counter still takes all three: 9, then 0 with one power, then 1.
TEST_F(CowPass, KillsStopAtTheSixteenBitTopWhileTheBonusGoesOn) {
  game.kills = 32'766;
  game.kills_toward_bonus = 8;
  game.power = 3;
  for (int slot = 1; slot <= 3; ++slot)
    game.cows[slot] = Cow{static_cast<std::int16_t>(10 * slot), 3, 0};

  cow_pass(t.console, game);

  EXPECT_EQ(game.kills, 32'767);
  EXPECT_EQ(game.power, 4);
  EXPECT_EQ(game.kills_toward_bonus, 1);
}

TEST_F(CowPass, TheBonusCountRunsOnIntoTheNextGame) {
  game.kills_toward_bonus = 7;  // where the last game left it
  new_game(game, t.random);
  // Only the health is changed, so the test relies on new_game() having put these cows on the
  // board; on row 0 they would be skipped.
  for (int slot = 1; slot <= 3; ++slot) game.cows[slot].cow_health = kDestroyed;

  cow_pass(t.console, game);

  EXPECT_EQ(game.kills, 3);
  // The new game starts at 10 power, and the 7 carried over plus 3 kills makes the tenth.
  EXPECT_EQ(game.power, 11);
  EXPECT_EQ(game.kills_toward_bonus, 0);
}

}  // namespace
}  // namespace zorb
