/*
 * Checks the end of a game: game_over draws its message and the final status line over the
 * playfield as it stands, shows the picture and waits until a key arrives. The fixture puts text
 * on both sides of the message, so the tests can see that nothing around it is cleared. The key
 * ends up in the game state, while cows, kills and latched buttons stay as they were.
 */
#include "game/game_over.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>

#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using ::testing::ElementsAre;
using testing::row_text;
using testing::row_view;

class GameOver : public ::testing::Test {
 protected:
  GameOver() {
    game.kills = 23;
    game.power = 0;
    game.cows[2] = Cow{30, 10, 2};
    t.screen.set_colors(10, 0);
    t.screen.set_cursor(10, 30);
    t.screen.write_text("COW");  // the frozen playfield under the message
    t.screen.set_cursor(10, 46);
    t.screen.write_text("!");
  }
  testing::TestConsole t;
  GameState game;
};

TEST_F(GameOver, ShowsTheBlinkingMessageOverThePlayfieldAndTheFinalStatusLine) {
  t.controls.keys = {"x"};

  game_over(t.console, game);

  // The message fills columns 35 to 45, its own blanks included. 142 is 128 for blinking plus
  // foreground 14 on background 0.
  EXPECT_EQ(row_view(t.screen, 10, 30, 46), "COW   GAME OVER ! | 10*3 7*2 142*11 10");
  EXPECT_EQ(row_text(t.screen, 1, 1, 13), " SCORE  2300 ");
  EXPECT_EQ(row_text(t.screen, 1, 68, 78), "POWER  0 % ");
  EXPECT_EQ(testing::row_attrs(t.screen, 1), "30*78 7*2") << "a short line leaves the row end";
  EXPECT_EQ(t.screen.foreground(), 14) << "the next clear_screen is yellow on blue";
  EXPECT_EQ(t.screen.background(), 1);
}

TEST_F(GameOver, WaitsIdleForAKeyWithTheScreenShownFirstAndReadsNothingElse) {
  testing::EventLog shows;
  // Records just the message cells of each picture it is shown, so one log entry means one show,
  // made with the message already drawn.
  struct CountingDisplay final : Display {
    explicit CountingDisplay(testing::EventLog& shown) : log(shown) {}
    void show(const Picture& picture) override { log.push_back(row_text_of(picture)); }
    void release(int, int) override {}
    static std::string row_text_of(const Picture& picture) {
      std::string text;
      for (int col = 35; col <= 45; ++col) text += static_cast<char>(picture.at(10, col).code);
      return text;
    }
    testing::EventLog& log;
  } display(shows);
  TextScreen screen(display);
  Console console{screen, t.sound, t.controls, t.random, t.clock};
  t.controls.keys = {"E"};
  t.controls.press(0);

  game_over(console, game);

  EXPECT_THAT(shows, ElementsAre(" GAME OVER ")) << "shown before the wait";
  EXPECT_THAT(t.log, ElementsAre("wait key")) << "no key polling, no joystick";
  EXPECT_EQ(game.key, "E") << "E is any key here: it does not quit";
  EXPECT_TRUE(t.controls.latches[0]) << "a press stays latched for the next game";
  EXPECT_EQ(game.cows[2], (Cow{30, 10, 2}));
  EXPECT_EQ(game.kills, 23);
}

TEST_F(GameOver, AWakeWithoutAKeyGoesOnWaiting) {
  // An empty string is a wake without a key, so the wait has to be repeated until the string is
  // not empty.
  t.controls.keys = {"", "", " "};

  game_over(t.console, game);

  EXPECT_THAT(t.log, ElementsAre("wait key", "wait key", "wait key"));
  EXPECT_EQ(game.key, " ");
}

}  // namespace
}  // namespace zorb
