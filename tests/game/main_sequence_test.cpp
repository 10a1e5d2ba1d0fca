#include "game/main_sequence.h"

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

constexpr const char* kLaserTune = "music t255 l62 o1 fcdefcefd";

struct QuitScreenShown {};

// The screens around play, reduced to log lines and a look at the screen they were handed.
class FakeScreensAroundPlay final : public ScreensAroundPlay {
 public:
  FakeScreensAroundPlay(testing::EventLog& log, TextScreen& screen) : log_(log), screen_(screen) {}
  void run_intro() override {
    log_.push_back("intro");
    screens_at_intro.push_back(row_view(screen_, 10, 34, 36));
  }
  void run_title_screen() override {
    log_.push_back("title");
    screen_.set_cursor(12, 38);
    screen_.write_text("TITLE");
  }
  [[noreturn]] void run_quit_screen() override {
    log_.push_back("quit screen");
    throw QuitScreenShown{};
  }
  std::vector<std::string> screens_at_intro;

 private:
  testing::EventLog& log_;
  TextScreen& screen_;
};

class MainSequence : public ::testing::Test {
 protected:
  std::vector<std::string> milestones() const {
    std::vector<std::string> lines;
    for (const std::string& call : t.log) {
      if (call == "intro" || call == "title" || call == "key" || call == "wait key" ||
          call == "quit screen" || call == kLaserTune) {
        lines.push_back(call);
      }
    }
    return lines;
  }
  testing::TestConsole t;
  GameState game;
  FakeScreensAroundPlay screens{t.log, t.screen};
};

// The first game ends in its first frame (its laser shot drains the power, and the button is
// pressed again after its read); E at game over starts the next game, whose first frame fires the
// still latched laser and quits.
TEST_F(MainSequence, GameOverLeadsBackThroughIntroAndTitleAndALatchedButtonFiresInTheNextGame) {
  t.screen.set_cursor(10, 35);
  t.screen.write_text("OLD");
  bool first_shot = true;
  t.sound.on_play = [&](const std::string& call) {
    if (call != kLaserTune || !first_shot) return;
    first_shot = false;
    game.power = 0;
    t.controls.press(0);
  };
  t.controls.press(0);
  t.controls.keys = {"", "E", "e"};

  EXPECT_THROW(main_sequence(t.console, game, screens), QuitScreenShown);

  EXPECT_THAT(milestones(), ElementsAre("intro", "title", "key", kLaserTune, "wait key", "intro",
                                        "title", "key", kLaserTune, "quit screen"));
  EXPECT_THAT(screens.screens_at_intro,
              ElementsAre("    | 7*3", "    | 30*3"))  // cleared in 7 on 0, then in 14 on 1
      << "the game over message is gone before the intro";
  EXPECT_EQ(game.power, 10) << "the second game was set up afresh";
  EXPECT_EQ(row_view(t.screen, 12, 38, 42), "      | 5*5") << "play starts on a blank 5 on 0";
}

}  // namespace
}  // namespace zorb
