// Replayed runs from program start: the title screen's first pass, the first frames of a game
// and the quit screen, in both colour modes.
#include <gtest/gtest.h>

#include "e2e/screen_files.h"
#include "support/play_model.h"
#include "support/terminal/replay.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

class FirstFrames : public ::testing::TestWithParam<ColourMode> {};

TEST_P(FirstFrames, TitlePassThenTheGunnerDriftsToColumnFiveThenQuitEndsWithCodeZero) {
  Replay replay({GetParam()});
  PlayModel model;
  ASSERT_EQ(model.title_pass(),
            (std::array<int, 14>{11, 9, 9, 5, 5, 12, 1, 12, 13, 11, 1, 7, 13, 12}));
  ASSERT_TRUE(replay.poll()) << "the title's first pass ends in a key poll";
  EXPECT_TRUE(replay.shows(screen_file("title_first_pass.txt")));

  ASSERT_TRUE(replay.play("x"));
  model.new_game();
  model.begin_frame();
  EXPECT_TRUE(replay.shows_blinking(screen_file("first_frame.txt")));
  EXPECT_TRUE(replay.shows(model.screen().expected()));

  ASSERT_TRUE(replay.play("x"));
  model.finish_frame('x');
  model.begin_frame();
  EXPECT_TRUE(replay.shows(screen_file("second_frame.txt")));
  EXPECT_TRUE(replay.shows(model.screen().expected()));

  for (int frame = 3; frame <= 13; ++frame) {
    ASSERT_TRUE(replay.play("x")) << "frame " << frame;
    model.finish_frame('x');
    model.begin_frame();
    EXPECT_EQ(model.gunner_col(), std::max(5, 16 - frame));
    EXPECT_TRUE(replay.shows(model.screen().expected())) << "frame " << frame;
  }
  EXPECT_EQ(replay.session().screen().cell(25, 6).glyph, "◄") << "at column 5 the gunner stays";

  replay.session().key("e");
  const auto status = replay.session().wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_TRUE(shows(replay.shot(), screen_file("quit.txt"), GetParam(), BlinkPhase::kShown));
  EXPECT_EQ(replay.session().screen().cursor_row(), 20);
  EXPECT_EQ(replay.session().screen().cursor_col(), 1);
}

INSTANTIATE_TEST_SUITE_P(ColourModes, FirstFrames,
                         ::testing::Values(ColourMode::kTruecolor, ColourMode::kSixteen),
                         [](const auto& info) { return colour_mode_name(info.param); });

}  // namespace
}  // namespace zorb::testing
