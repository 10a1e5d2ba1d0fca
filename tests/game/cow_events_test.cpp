/*
 * Runs cow_events on a prepared game and checks the cows, the power, the screen, the tunes and the
 * random numbers used. One call tries an advance, a respawn and a beam in that order, each behind
 * a draw from 1 to 100, and draws a slot only when that first draw passes. Tests therefore call
 * deal() first, which seeds the source so that the listed draws come out, and expect_drawn()
 * afterwards, which compares the final random state. Screen rows are read as text followed by
 * colours, where 15*3 means three cells of colour 15.
 */
#include "game/cow_events.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/param_names.h"
#include "support/random_script.h"
#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using testing::draw;
using testing::draw_in;
using ::testing::ElementsAre;
using testing::row_view;
using testing::state_after;
using testing::state_giving;

// The ranges of the two draws the events share: the chance, 1 to 100, and the slot, 1 to 7.
constexpr std::int16_t kChance = 100;
constexpr std::int16_t kSlot = 7;
constexpr const char* kBeamTune = "music t255 l62 o4 feg";
constexpr const char* kGunnerHitTune = "music t255 o2 l62 gdcfecedefcdaa";

// Draws for events that do not happen, whatever kills is below 24.
constexpr testing::Draw kNoAdvance = draw_in(kChance, 1, 1);
// The respawn passes only above 60 and does not look at kills, so this range always fails it.
constexpr testing::Draw kNoRespawn = draw_in(kChance, 1, 60);
// With kills at 23 the sum reaches at most 93, which does not pass 95.
constexpr testing::Draw kNoBeam = draw_in(kChance, 1, 70);

class CowEvents : public ::testing::Test {
 protected:
  // All seven slots start live, so a test has to free or destroy a slot itself. Slot 4 lands on
  // column 40, row 6, in the gunner's own column.
  CowEvents() {
    game.gunner_col = 40;
    game.power = 10;
    for (int slot = 1; slot <= 7; ++slot) {
      game.cows[slot] =
          Cow{static_cast<std::int16_t>(10 * slot), static_cast<std::int16_t>(slot + 2), 3};
    }
    t.screen.set_colors(15, 0);  // as the cow pass leaves them
  }
  // Call it before cow_events: it replaces the random source and keeps the starting state that
  // expect_drawn() replays from.
  void deal(const std::vector<testing::Draw>& draws) {
    t.random = RandomSource(state_giving(draws));
    start_state = t.random.state();
  }
  // Replays draws of the given ranges from the dealt state. A missing or an extra draw would leave
  // the source in another state, so this also catches events that draw when they should not.
  void expect_drawn(const std::vector<std::int16_t>& ns) {
    EXPECT_EQ(t.random.state(), state_after(start_state, ns)) << "exactly the listed draws";
  }
  testing::TestConsole t;
  GameState game;
  std::uint32_t start_state = 0;
};

struct AdvanceThreshold {
  std::int16_t kills;
  std::int16_t r;
  bool advances;
};

class AdvanceOdds : public CowEvents, public ::testing::WithParamInterface<AdvanceThreshold> {};

TEST_P(AdvanceOdds, ThreeTimesKillsPlusTheDrawMustPassSeventy) {
  const auto [kills, r, advances] = GetParam();
  game.kills = kills;
  if (advances) {
    // A draw of 95 - kills brings the beam's sum to 95 at most, which still fails, so the beam
    // stays out of every case here.
    deal({draw(kChance, r), draw(kSlot, 4), kNoRespawn, draw_in(kChance, 1, 95 - kills)});
  } else {
    deal({draw(kChance, r), kNoRespawn, draw_in(kChance, 1, 95 - kills)});
  }
  // Copied before the call, since the failing cases must leave the cow exactly as it was.
  const Cow before = game.cows[4];

  cow_events(t.console, game);

  if (advances) {
    EXPECT_EQ(game.cows[4], (Cow{40, 7, 3})) << "level with the gunner: straight down";
    expect_drawn({kChance, kSlot, kChance, kChance});
  } else {
    EXPECT_EQ(game.cows[4], before);
    expect_drawn({kChance, kChance, kChance});
  }
}

// Each pair sits on both sides of the limit: with 10 kills a draw of 40 gives 30 + 40 = 70 and
// fails, while 41 gives 71 and advances. At 24 kills even a draw of 1 gives 73, so the advance is
// certain from there on.
INSTANTIATE_TEST_SUITE_P(
    Boundaries, AdvanceOdds,
    ::testing::Values(AdvanceThreshold{0, 70, false}, AdvanceThreshold{0, 71, true},
                      AdvanceThreshold{10, 40, false}, AdvanceThreshold{10, 41, true},
                      AdvanceThreshold{23, 1, false}, AdvanceThreshold{24, 1, true}),
    [](const auto& instance) {
      return "Kills" + std::to_string(instance.param.kills) + "Draw" +
             std::to_string(instance.param.r);
    });

struct Step {
  Cow before;
  Cow after;
};

class AdvanceStep : public CowEvents, public ::testing::WithParamInterface<Step> {};

TEST_P(AdvanceStep, MovesOneColumnTowardsTheGunnerAndOneRowDownToRow23) {
  game.gunner_col = 15;
  game.cows[2] = GetParam().before;
  deal({draw(kChance, 90), draw(kSlot, 2), kNoRespawn, kNoBeam});

  cow_events(t.console, game);

  EXPECT_EQ(game.cows[2], GetParam().after);
}

// With the gunner at 15, column 20 goes to 19, column 10 to 11, and 15 stays. A cow already on row
// 23 still moves sideways but goes no lower.
INSTANTIATE_TEST_SUITE_P(
    Moves, AdvanceStep,
    ::testing::Values(Step{{20, 5, 1}, {19, 6, 1}}, Step{{10, 5, 1}, {11, 6, 1}},
                      Step{{15, 5, 1}, {15, 6, 1}}, Step{{20, 23, 1}, {19, 23, 1}},
                      Step{{14, 23, 1}, {15, 23, 1}}),
    [](const auto& instance) {
      const Cow& from = instance.param.before;
      return "Column" + std::to_string(from.cow_col) + "Row" + std::to_string(from.cow_row);
    });

TEST_F(CowEvents, AnAdvancingCowIsWipedInTheCurrentColoursAndNotDrawnAgain) {
  game.cows[2] = Cow{20, 5, 1};
  t.screen.set_cursor(5, 19);
  // Another colour than the pass leaves, so the wiped cells can be told from the two X cells on
  // either side, which must keep colour 2.
  t.screen.set_colors(2, 0);
  t.screen.write_text("XYYYX");
  t.screen.set_colors(15, 0);
  deal({draw(kChance, 90), draw(kSlot, 2), kNoRespawn, kNoBeam});

  cow_events(t.console, game);

  // Only columns 20 to 22, the cow's three characters, are blanked, and they take colour 15.
  EXPECT_EQ(row_view(t.screen, 5, 19, 23), "X   X | 2 15*3 2");
  EXPECT_EQ(row_view(t.screen, 6, 19, 23), "      | 7*5") << "the next cow pass draws it";
}

// Row 0 alone marks the slot free; the old column and health are overwritten. Health is drawn
// before the column: 4 becomes health 4, and 1 becomes column 1 + 5 = 6.
TEST_F(CowEvents, RespawnFillsAFreeSlotOnRowTwoFromThreeDraws) {
  game.cows[6] = Cow{33, 0, -2};
  deal({kNoAdvance, draw(kChance, 61), draw(kSlot, 6), draw(5, 4), draw(65, 1), kNoBeam});

  cow_events(t.console, game);

  EXPECT_EQ(game.cows[6], (Cow{6, 2, 4}));
  expect_drawn({kChance, kChance, kSlot, 5, 65, kChance});
}

// A draw of exactly 60 fails, and then neither slot, health nor column is drawn, which leaves just
// the three chance draws.
TEST_F(CowEvents, RespawnNeedsADrawAboveSixty) {
  game.cows[6] = Cow{33, 0, -2};
  deal({kNoAdvance, draw(kChance, 60), kNoBeam});

  cow_events(t.console, game);

  EXPECT_EQ(game.cows[6], (Cow{33, 0, -2}));
  expect_drawn({kChance, kChance, kChance});
}

// The column is the draw plus 5, so 65 gives 70, the rightmost start; the lowest draw gives 6.
TEST_F(CowEvents, RespawnAtTheHighestDrawsPlacesTheCowAtColumn70WithHealth5) {
  game.cows[1] = Cow{};
  deal({kNoAdvance, draw(kChance, 100), draw(kSlot, 1), draw(5, 5), draw(65, 65), kNoBeam});

  cow_events(t.console, game);

  EXPECT_EQ(game.cows[1], (Cow{70, 2, 5}));
}

// An event that picks an unfit slot has still drawn its two numbers, and changes nothing.
struct UnfitPick {
  const char* name;
  std::vector<testing::Draw> draws;
  // The ranges expected in order: three chances and one slot. A refused respawn must not go on to
  // draw health and column.
  std::vector<std::int16_t> drawn;
};

class UnfitSlot : public CowEvents, public ::testing::WithParamInterface<UnfitPick> {};

TEST_P(UnfitSlot, ChangesNothingButHasDrawnItsTwoNumbers) {
  game.cows[3] = Cow{30, 0, 0};   // free
  game.cows[5] = Cow{50, 8, -1};  // destroyed, still on the board: not live either
  // Snapshots of the game and the whole screen, because an unfit pick must leave no trace in
  // either.
  const GameState before = game;
  const TextScreen::State screen_before = t.screen.state();
  deal(GetParam().draws);

  cow_events(t.console, game);

  for (int slot = 1; slot <= 7; ++slot) EXPECT_EQ(game.cows[slot], before.cows[slot]);
  EXPECT_EQ(game.power, before.power);
  EXPECT_EQ(t.screen.state(), screen_before);
  EXPECT_TRUE(t.log.empty());
  expect_drawn(GetParam().drawn);
}

// The chance draws of 80 and 99 pass their limits at 0 kills, so the slot alone stops the event.
// Slot 5 shows that free and not live differ: at health -1 it cannot advance, yet on row 8 it
// cannot be refilled either.
INSTANTIATE_TEST_SUITE_P(
    Events, UnfitSlot,
    ::testing::Values(UnfitPick{"AdvanceOfAFreeSlot",
                                {draw(kChance, 80), draw(kSlot, 3), kNoRespawn, kNoBeam},
                                {kChance, kSlot, kChance, kChance}},
                      UnfitPick{"AdvanceOfADestroyedCow",
                                {draw(kChance, 80), draw(kSlot, 5), kNoRespawn, kNoBeam},
                                {kChance, kSlot, kChance, kChance}},
                      UnfitPick{"RespawnOfALiveSlot",
                                {kNoAdvance, draw(kChance, 80), draw(kSlot, 4), kNoBeam},
                                {kChance, kChance, kSlot, kChance}},
                      UnfitPick{"RespawnOfADestroyedCowStillOnTheBoard",
                                {kNoAdvance, draw(kChance, 80), draw(kSlot, 5), kNoBeam},
                                {kChance, kChance, kSlot, kChance}},
                      UnfitPick{"BeamOfAFreeSlot",
                                {kNoAdvance, kNoRespawn, draw(kChance, 99), draw(kSlot, 3)},
                                {kChance, kChance, kChance, kSlot}}),
    testing::ByName());

struct BeamThreshold {
  std::int16_t kills;
  std::int16_t r;
  bool fires;
};

class BeamOdds : public CowEvents, public ::testing::WithParamInterface<BeamThreshold> {};

// The rule is kills + draw > 95: with 5 kills a draw of 90 makes 95 and fails, 91 makes 96 and
// fires. A beam that fails draws no slot.
TEST_P(BeamOdds, KillsPlusTheDrawMustPassNinetyFive) {
  const auto [kills, r, fires] = GetParam();
  game.kills = kills;
  if (fires) {
    deal({kNoAdvance, kNoRespawn, draw(kChance, r), draw(kSlot, 2)});
  } else {
    deal({kNoAdvance, kNoRespawn, draw(kChance, r)});
  }

  cow_events(t.console, game);

  if (fires) {
    // Slot 2 stands at column 20, so its beam falls in column 21, far from the gunner at 40, and
    // the hit tune stays out of the log.
    EXPECT_THAT(t.log, ElementsAre(kBeamTune));
  } else {
    EXPECT_TRUE(t.log.empty());
    expect_drawn({kChance, kChance, kChance});
  }
}

// kills stays below 24 so that kNoAdvance holds; 95 kills make the beam certain.
INSTANTIATE_TEST_SUITE_P(Boundaries, BeamOdds,
                         ::testing::Values(BeamThreshold{0, 95, false}, BeamThreshold{0, 96, true},
                                           BeamThreshold{5, 90, false}, BeamThreshold{5, 91, true},
                                           BeamThreshold{23, 72, false},
                                           BeamThreshold{23, 73, true}),
                         [](const auto& instance) {
                           return "Kills" + std::to_string(instance.param.kills) + "Draw" +
                                  std::to_string(instance.param.r);
                         });

struct BeamSpan {
  std::int16_t cow_row;
  // The row below the cow, where the beam begins.
  int first_row;
};

class BeamRows : public CowEvents, public ::testing::WithParamInterface<BeamSpan> {};

TEST_P(BeamRows, FallsFromBelowTheCowToRow25InTheEyeColumnThenIsWiped) {
  const std::int16_t cow_row = GetParam().cow_row;
  const int first_row = GetParam().first_row;
  game.cows[4] = Cow{60, cow_row, 2};
  deal({kNoAdvance, kNoRespawn, draw(kChance, 100), draw(kSlot, 4)});
  std::vector<std::string> during;
  // The tune plays while the beam is still on the screen, so this hook is the only point where the
  // test can see it; after the call it has been wiped.
  t.sound.on_play = [&](const std::string&) {
    for (int row = cow_row; row <= 25; ++row) during.push_back(row_view(t.screen, row, 60, 62));
  };

  cow_events(t.console, game);

  // Also shows that one tune was played, as a second would add the rows again. It is an ASSERT
  // because the iterator below relies on this size.
  ASSERT_EQ(during.size(), static_cast<std::size_t>(26 - cow_row));
  EXPECT_EQ(during.front(), "    | 7*3") << "the cow's own row is left alone";
  auto seen = during.begin() + (first_row - cow_row);
  for (int row = first_row; row <= 25; ++row) {
    EXPECT_EQ(*seen++, " │  | 7 11 7") << "row " << row;
    // The wipe writes a blank but leaves the beam's colour 11 in the cell, so the column can still
    // be traced afterwards.
    EXPECT_EQ(row_view(t.screen, row, 60, 62), "    | 7 11 7") << "wiped, row " << row;
  }
  EXPECT_THAT(t.log, ElementsAre(kBeamTune)) << "the gunner at 40 is not hit";
}

// The two ends of the board: from row 23 the beam covers only rows 24 and 25, from row 2 it covers
// rows 3 to 25.
INSTANTIATE_TEST_SUITE_P(Rows, BeamRows, ::testing::Values(BeamSpan{23, 24}, BeamSpan{2, 3}),
                         [](const auto& instance) {
                           return "CowOnRow" + std::to_string(instance.param.cow_row);
                         });

class BeamOnGunner : public CowEvents, public ::testing::WithParamInterface<int> {};

// The gunner's glyph is a blank, three visible characters and a blank, from gunner_col.
TEST_P(BeamOnGunner, CostsOnePowerOnlyOnTheVisibleMiddleThree) {
  const int offset = GetParam();
  // The beam falls one column right of cow_col, in the eye column, so offset 0 puts it on
  // gunner_col + 1, the first visible character.
  game.cows[1] = Cow{static_cast<std::int16_t>(game.gunner_col + offset), 12, 1};
  deal({kNoAdvance, kNoRespawn, draw(kChance, 100), draw(kSlot, 1)});

  cow_events(t.console, game);

  const bool hit = offset >= 0 && offset <= 2;
  EXPECT_EQ(game.power, hit ? 9 : 10) << "beam in column gunner_col + " << offset + 1;
  if (hit) {
    EXPECT_THAT(t.log, ElementsAre(kBeamTune, kGunnerHitTune));
  } else {
    EXPECT_THAT(t.log, ElementsAre(kBeamTune));
  }
}

// Offsets -1 and 3 strike the blanks at gunner_col and gunner_col + 4, which cost nothing; -2 and
// 4 miss the glyph altogether.
INSTANTIATE_TEST_SUITE_P(Offsets, BeamOnGunner, ::testing::Values(-2, -1, 0, 1, 2, 3, 4),
                         [](const auto& instance) {
                           return "Offset" + testing::number_name(instance.param);
                         });

// The later events see what the earlier ones did: the beam starts from the cow's place after its
// advance, not from where it stood when the call began.
TEST_F(CowEvents, AllThreeEventsInOneCallInTheirOrder) {
  game.gunner_col = 30;
  game.cows[2] = Cow{20, 5, 1};
  game.cows[7] = Cow{};
  deal({draw_in(kChance, 71, 100), draw(kSlot, 2), draw_in(kChance, 61, 100), draw(kSlot, 7),
        draw_in(5, 1, 5), draw_in(65, 1, 65), draw_in(kChance, 96, 100), draw(kSlot, 2)});
  // The draws are dealt as ranges, so their values are not known beforehand. A second source from
  // the same state skips the four draws before the respawn's health and then reads health and
  // column in the order the event does.
  RandomSource twin(start_state);
  for (const std::int16_t n : {kChance, kSlot, kChance, kSlot}) twin.random_int(n);
  const std::int16_t health = twin.random_int(5);
  const auto col = static_cast<std::int16_t>(twin.random_int(65) + 5);

  cow_events(t.console, game);

  EXPECT_EQ(game.cows[2], (Cow{21, 6, 1}));
  EXPECT_EQ(game.cows[7], (Cow{col, 2, health}));
  EXPECT_EQ(game.power, 10) << "the beam from the advanced cow falls in column 22";
  // The blank in colour 11 is what the wiped beam leaves: column 21 + 1 = 22, and row 7 is one
  // below the cow's new row 6.
  EXPECT_EQ(row_view(t.screen, 7, 22, 22), "  | 11") << "and starts below its new row";
  EXPECT_EQ(row_view(t.screen, 6, 22, 22), "  | 7");
  expect_drawn({kChance, kSlot, kChance, kSlot, 5, 65, kChance, kSlot});
}

}  // namespace
}  // namespace zorb
