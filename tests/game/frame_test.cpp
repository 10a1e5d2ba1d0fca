/*
 * Plays single frames of the game against a recording console and checks what one frame does: the
 * cow pass, the key, two stick reads, the buttons with their weapons, then the outcome and the
 * status line. The fixture holds the console and a game state; a test deals the random draws,
 * places cows, scripts keys and stick readings and then runs frames. Order is checked in the call
 * log, the picture in the rows of the screen. Draws have to be dealt in the order the frame uses
 * them, because one too many or too few shifts those that follow.
 */
#include "game/frame.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/cow_pass.h"
#include "support/random_script.h"
#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using testing::draw;
using testing::draw_in;
using ::testing::ElementsAre;
using testing::row_text;
using testing::row_view;
using testing::state_giving;

// The log holds a tune as the word music followed by its play string, so each of these matches one
// whole log entry. The cannon has three because it plays one tune for each pass of its beam.
constexpr const char* kLaserTune = "music t255 l62 o1 fcdefcefd";
constexpr const char* kDisrupterTune = "music t255 l62 o1 g o2 g o3 g o4 g o5 o4 g o3 g o2 g o1 g";
constexpr const char* kCannonTunes[] = {"music t255 l62 o3 gbgdcdaeadceg",
                                        "music t255 l62 o2 cgbgfcadg",
                                        "music t255 l62 o1 gecfgefcgfa"};
constexpr const char* kHitTune = "music t255 l62 o1 eddfffdde o5 eeee";
constexpr const char* kGunnerHitTune = "music t255 o2 l62 gdcfecedefcdaa";

// No advance, no respawn, no beam: a frame of nothing but the gunner.
const std::vector<testing::Draw> kQuietCows = {draw_in(100, 1, 70), draw_in(100, 1, 60),
                                               draw_in(100, 1, 95)};
// Row 1 as the status line lays it out: score from column 1, title from 25, power from 68, and
// whatever the old row held beyond the end.
std::string status_line(const std::string& score, const std::string& power,
                        const std::string& rest = "") {
  // Columns count from 1 but the string from 0, so padding to 24 puts the title at column 25 and
  // padding to 67 puts the power at column 68. With power 100 the line takes 67 + 6 + 5 + 2 = 80
  // columns and fills the row; each digit fewer leaves one old cell showing, which rest has to
  // supply.
  std::string row = " SCORE " + score;
  row.resize(24, ' ');
  row += "Quillfen Zorbellion!";
  row.resize(67, ' ');
  return row + "POWER " + power + "% " + rest;
}

const std::string kStatusLine = status_line(" 0 ", " 100 ");

// Starts from column 15 and power 10 without calling new_game, so a test places just the cows it
// needs and new_game uses up none of the dealt draws.
class Frame : public ::testing::Test {
 protected:
  Frame() {
    game.gunner_col = 15;
    game.power = 10;
  }
  // Chance deals the given draws to the cows in each of the next frames.
  void deal(const std::vector<testing::Draw>& draws) {
    // Replaces the whole generator, so a second call would drop the draws not yet used. The draws
    // for several frames belong in one list.
    t.random = RandomSource(state_giving(draws));
  }
  // Keeps the log entries whose order matters here and drops other calls. rfind with position 0
  // can match only at the start, so it serves as a prefix test.
  std::vector<std::string> controls_and_music() const {
    std::vector<std::string> calls;
    for (const std::string& call : t.log) {
      if (call.rfind("music", 0) == 0 || call == "key" || call.rfind("axis", 0) == 0 ||
          call.rfind("button", 0) == 0) {
        calls.push_back(call);
      }
    }
    return calls;
  }
  testing::TestConsole t;
  GameState game;
};

TEST_F(Frame, RunsCowsThenKeyThenStickThenButtonsThenWeaponsInOrder) {
  // Health 0 makes this cow fade during the pass, which accounts for the five ede tunes from o5
  // down to o1.
  game.cows[1] = Cow{40, 10, 0};  // fades first
  game.cows[2] = Cow{60, 3, 2};   // fires its beam in the events
  // A third draw of 96 or more lets a cow fire, and the draw of 7 then picks slot 2. That cow
  // stands at column 60, far from the gunner at 15, so its beam tune is not followed by the
  // gunner's hit tune.
  deal({draw_in(100, 1, 70), draw_in(100, 1, 60), draw_in(100, 96, 100), draw(7, 2)});
  // press(0) is found by the read of button 0 and press(2) by the read of button 4; the space key
  // fires the cannon.
  t.controls.press(0);
  t.controls.press(2);
  t.controls.keys = {" "};

  EXPECT_EQ(run_frame(t.console, game), FrameOutcome::Continue);

  EXPECT_THAT(
      controls_and_music(),
      ElementsAre("music o5 ede", "music o4 ede", "music o3 ede", "music o2 ede", "music o1 ede",
                  "music t255 l62 o4 feg", "key", "axis 0", "axis 0", "button 0", kLaserTune,
                  "button 4", kDisrupterTune, kCannonTunes[0], kCannonTunes[1], kCannonTunes[2]));
  EXPECT_EQ(game.key, " ");
}

// The first reading can only move the gunner left and the second only right. From 15, readings 0
// then 255 go to 14 and back to 15, while 255 then 0 do not move it at all.
struct Steer {
  std::int16_t from;
  int first_reading;
  int second_reading;
  std::int16_t to;
};

class GunnerSteering : public Frame, public ::testing::WithParamInterface<Steer> {};

TEST_P(GunnerSteering, LeftBelow50OnTheFirstReadingRightAbove100OnTheSecondWithin5To75) {
  const auto [from, first, second, to] = GetParam();
  deal(kQuietCows);
  game.gunner_col = from;
  t.controls.axis_readings = {first, second};

  run_frame(t.console, game);

  EXPECT_EQ(game.gunner_col, to);
  // The gunner takes five cells from gunner_col on, with a blank at each end. After a step of one
  // column the blank covers the cell that the old picture would otherwise leave behind.
  EXPECT_EQ(row_view(t.screen, 25, to, to + 4), " ◄☻►  | 14*5");
}

INSTANTIATE_TEST_SUITE_P(Readings, GunnerSteering,
                         ::testing::Values(Steer{15, 49, 75, 14}, Steer{15, 50, 75, 15},
                                           Steer{15, 75, 100, 15}, Steer{15, 75, 101, 16},
                                           Steer{15, 0, 255, 15}, Steer{6, 0, 0, 5},
                                           Steer{5, 0, 0, 5}, Steer{74, 255, 255, 75},
                                           Steer{75, 255, 255, 75}, Steer{15, 255, 0, 15}),
                         [](const auto& instance) {
                           const Steer& s = instance.param;
                           return "From" + std::to_string(s.from) + "Reading" +
                                  std::to_string(s.first_reading) + "Then" +
                                  std::to_string(s.second_reading);
                         });

TEST_F(Frame, HeldLeftTheGunnerStopsAtColumn5AndHeldRightAt75) {
  deal(kQuietCows);
  t.controls.axis = 0;
  // At one column a frame, ten frames lead from 15 to 5 and seventy from 5 to 75, so both loops
  // run on for some frames against the stop.
  for (int frame = 0; frame < 12; ++frame) run_frame(t.console, game);
  EXPECT_EQ(game.gunner_col, 5);

  t.controls.axis = 255;
  for (int frame = 0; frame < 80; ++frame) run_frame(t.console, game);
  EXPECT_EQ(game.gunner_col, 75);
  EXPECT_EQ(row_view(t.screen, 25, 74, 80), "  ◄☻►   | 14*6 7") << "column 80 stays unused";
}

TEST_F(Frame, GunnerIsDrawnWhereItStoodAndAgainWhereItMoved) {
  deal(kQuietCows);
  t.screen.set_cursor(25, 12);
  t.screen.write_text("XXXXXXXXXX");  // columns 12 to 21, as a beam might have left them
  t.controls.axis_readings = {0, 75};

  run_frame(t.console, game);

  // The first drawing at 15 covers columns 15 to 19 and the second at 14 covers 14 to 18. Column
  // 19 is blank only because of the first, so with a single drawing an X would remain there.
  EXPECT_EQ(row_view(t.screen, 25, 12, 21), "XX ◄☻►  XX | 7*2 14*6 7*2");
}

TEST_F(Frame, StatusLineAtTheStartOfAGameReadsScore0AndPower100) {
  deal(kQuietCows);

  run_frame(t.console, game);

  EXPECT_EQ(row_text(t.screen, 1), kStatusLine);
  // 30 is foreground 14 plus 16 times background 1. All 80 cells have it because the line with
  // power 100 is exactly as wide as the row.
  EXPECT_EQ(testing::row_attrs(t.screen, 1), "30*80");
}

// A kill scores 100 and a unit of power shows as 10 percent. The largest count, 32'767, gives
// 3276700, which does not fit in 16 bits, so the score needs a wider type than the kills.
struct StatusCase {
  std::int16_t kills;
  std::int16_t power;
  std::string text;
};

class StatusLine : public ::testing::TestWithParam<StatusCase> {};

// Written over the old line: what a shorter line leaves at its end stays.
TEST_P(StatusLine, ShowsScoreAndPowerWithoutClearingTheRowFirst) {
  testing::TestConsole t;
  GameState game;
  game.kills = GetParam().kills;
  game.power = GetParam().power;
  t.screen.set_cursor(1, 1);
  t.screen.write_text(std::string(80, '#'));
  // These differ from the line's own colours, so the last two checks prove that the drawing sets
  // 14 on 1 and leaves it set.
  t.screen.set_colors(3, 0);

  draw_status_line(t.screen, game);

  EXPECT_EQ(row_text(t.screen, 1), GetParam().text);
  EXPECT_EQ(t.screen.foreground(), 14);
  EXPECT_EQ(t.screen.background(), 1);
}

INSTANTIATE_TEST_SUITE_P(Numbers, StatusLine,
                         ::testing::Values(StatusCase{0, 10, status_line(" 0 ", " 100 ")},
                                           StatusCase{12, 7, status_line(" 1200 ", " 70 ", "#")},
                                           StatusCase{400, 0, status_line(" 40000 ", " 0 ", "##")},
                                           StatusCase{32'767, 9,
                                                      status_line(" 3276700 ", " 90 ", "#")}),
                         [](const auto& instance) {
                           return "Kills" + std::to_string(instance.param.kills) + "Power" +
                                  std::to_string(instance.param.power);
                         });

class QuitKey : public Frame, public ::testing::WithParamInterface<const char*> {};

TEST_P(QuitKey, EndsTheFrameWithQuitAfterTheWeaponsAndWithoutAStatusLine) {
  deal(kQuietCows);
  t.controls.keys = {GetParam()};
  t.controls.press(0);

  EXPECT_EQ(run_frame(t.console, game), FrameOutcome::Quit);

  EXPECT_THAT(controls_and_music(),
              ElementsAre("key", "axis 0", "axis 0", "button 0", kLaserTune, "button 4"));
  EXPECT_EQ(row_text(t.screen, 1, 1, 7), "       ");
}

INSTANTIATE_TEST_SUITE_P(Keys, QuitKey, ::testing::Values("e", "E"),
                         [](const auto& instance) { return std::string(instance.param); });

TEST_F(Frame, OtherKeysAreTakenAndIgnored) {
  deal(kQuietCows);
  // The length is given because the string would otherwise end at its zero byte; a key may be two
  // characters long.
  for (const std::string& key : std::vector<std::string>{"x", "q", std::string("\0H", 2), "1"}) {
    t.controls.keys = {key};
    EXPECT_EQ(run_frame(t.console, game), FrameOutcome::Continue) << key;
    EXPECT_EQ(game.key, key);
  }
  // Without this the calls of the four earlier frames would still be in the log, and the exact
  // match below would fail.
  t.log.clear();
  run_frame(t.console, game);
  EXPECT_EQ(game.key, "") << "no key waiting";
  EXPECT_THAT(controls_and_music(), ElementsAre("key", "axis 0", "axis 0", "button 0", "button 4"));
}

TEST_F(Frame, PowerLostToABeamStillLetsTheFrameRunToItsEndThenEndsTheGame) {
  game.power = 1;
  game.cows[4] = Cow{15, 8, 2};
  // Slot 4 fires from column 15, where the gunner stands, and takes the last unit of power during
  // the cow pass, before the key is read.
  deal({draw_in(100, 1, 70), draw_in(100, 1, 60), draw_in(100, 96, 100), draw(7, 4)});
  t.controls.press(0);

  EXPECT_EQ(run_frame(t.console, game), FrameOutcome::GameOver);

  EXPECT_EQ(game.power, 0);
  EXPECT_THAT(controls_and_music(),
              ElementsAre("music t255 l62 o4 feg", kGunnerHitTune, "key", "axis 0", "axis 0",
                          "button 0", kLaserTune, kHitTune, "button 4"));
  // At offset 0 the laser's factor is 1, and at power 0 a hit costs just the factor, so health
  // goes from 2 to 1.
  EXPECT_EQ(game.cows[4].cow_health, 1) << "the laser hit it once at power 0";
  EXPECT_EQ(row_text(t.screen, 1, 1, 7), "       ") << "game over draws the status line";
}

TEST_F(Frame, QuitWinsOverGameOverInTheSameFrame) {
  // The beam takes the last power as in the test before, so this frame has two reasons to end and
  // can return only one.
  game.power = 1;
  game.cows[4] = Cow{15, 8, 2};
  deal({draw_in(100, 1, 70), draw_in(100, 1, 60), draw_in(100, 96, 100), draw(7, 4)});
  t.controls.keys = {"e"};

  EXPECT_EQ(run_frame(t.console, game), FrameOutcome::Quit);
  EXPECT_EQ(game.power, 0);
}

TEST_F(Frame, ThreeWeaponsInOneFrameHitOneCowThreeTimesAndItFadesOnceNextFrame) {
  game.power = 1;
  // One column right of the gunner each weapon has its highest factor, 2, 3 and 4, and row 14 is
  // the highest row the cannon reaches. At power 1 the draw is 1, so health goes from 1 to -1, -4
  // and -8.
  game.cows[3] = Cow{16, 14, 1};
  deal({draw_in(100, 1, 70), draw_in(100, 1, 60), draw_in(100, 1, 95), draw_in(100, 1, 70),
        draw_in(100, 1, 60), draw_in(100, 1, 95)});
  t.controls.press(0);
  t.controls.press(2);
  t.controls.keys = {" "};

  run_frame(t.console, game);

  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), kHitTune), 3);
  EXPECT_EQ(game.cows[3].cow_health, 1 - 2 - 3 - 4);
  EXPECT_EQ(game.kills, 0) << "counted by the next cow pass";

  // Cleared so that the count of fades covers the second frame alone. Its cow pass finds the
  // health below 1, adds one kill and frees the slot by setting the row to 0.
  t.log.clear();
  run_frame(t.console, game);

  EXPECT_EQ(game.kills, 1);
  EXPECT_EQ(game.cows[3].cow_row, 0);
  EXPECT_EQ(std::count(t.log.begin(), t.log.end(), "music o5 ede"), 1);
  EXPECT_EQ(row_text(t.screen, 1, 1, 13), " SCORE  100  ");
}

TEST_F(Frame, FirstFrameOfAGameShowsSevenCowsOnRow2TheGunnerAndTheStatusLine) {
  // new_game takes the first ten draws for the health of the cows, and the frame's cow pass takes
  // the three after them.
  std::vector<testing::Draw> draws(10, draw_in(3, 1, 3));
  draws.insert(draws.end(), kQuietCows.begin(), kQuietCows.end());
  deal(draws);
  new_game(game, t.random);
  t.screen.set_colors(5, 0);
  t.screen.clear_screen();

  run_frame(t.console, game);

  // Slot n starts at column 10n, so slots 1 to 7 show at 10 to 70, three cells each with seven
  // blanks after them. Slots 8 to 10 start at 80, 90 and 100 and do not show, not even in column
  // 80.
  std::string cows = "         ";
  for (int i = 0; i < 7; ++i) cows += "╘º╛       ";
  cows += " ";
  EXPECT_EQ(row_text(t.screen, 2), cows);
  EXPECT_EQ(row_view(t.screen, 25, 14, 20), "  ◄☻►   | 5 14*5 5");
  EXPECT_EQ(row_text(t.screen, 1), kStatusLine);
}

}  // namespace
}  // namespace zorb
