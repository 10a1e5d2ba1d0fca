// Replayed runs from program start, in both colour modes side by side: the title screen's first
// pass, the first frames of a game and the quit screen.
#include <gtest/gtest.h>

#include "e2e/screen_files.h"
#include "support/play_model.h"
#include "support/terminal/replay.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

// One run per colour mode and a single PlayModel take the same keys in step, and at the key polls
// the screens are compared with a stored file, the model's screen or both. The model must get each
// key that the programs get, or the later frames no longer match.
TEST(FirstFrames, TitlePassThenTheGunnerDriftsToColumnFiveThenQuitEndsWithCodeZero) {
  ReplaySet replays(ReplaySet::both_colour_modes());
  PlayModel model;
  ASSERT_EQ(model.title_pass(),
            (std::array<int, 14>{11, 9, 9, 5, 5, 12, 1, 12, 13, 11, 1, 7, 13, 12}));
  ASSERT_TRUE(replays.poll()) << "the title's first pass ends in a key poll";
  EXPECT_TRUE(replays.shows(screen_file("title_first_pass.txt")));

  ASSERT_TRUE(replays.play("x"));
  // This x only leaves the title, so no frame is finished with it; the next x is the first to end
  // one.
  model.new_game();
  model.begin_frame();
  EXPECT_TRUE(replays.shows_blinking(screen_file("first_frame.txt")));
  EXPECT_TRUE(replays.shows(model.screen().expected()));

  ASSERT_TRUE(replays.play("x"));
  model.finish_frame('x');
  model.begin_frame();
  EXPECT_TRUE(replays.shows(screen_file("second_frame.txt")));
  EXPECT_TRUE(replays.shows(model.screen().expected()));

  for (int frame = 3; frame <= 13; ++frame) {
    ASSERT_TRUE(replays.play("x")) << "frame " << frame;
    model.finish_frame('x');
    model.begin_frame();
    // Frame 3 gives 16 - 3 = 13 and frame 11 gives 5; frames 12 and 13 show that it stays there.
    EXPECT_EQ(model.gunner_col(), std::max(5, 16 - frame));
    EXPECT_TRUE(replays.shows(model.screen().expected())) << "frame " << frame;
  }

  for (const auto& run : replays.runs()) {
    EXPECT_EQ(run->session().screen().cell(25, 6).glyph, "◄") << "at column 5 the gunner stays";
    run->feed("e");
    // The exit is awaited first, so that the shot below is of the final screen.
    const auto status = run->session().wait_exit(10s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, 0);
    EXPECT_TRUE(shows(run->shot(), screen_file("quit.txt"), run->mode(), BlinkPhase::kShown));
    EXPECT_EQ(run->session().screen().cursor_row(), 20);
    EXPECT_EQ(run->session().screen().cursor_col(), 1);
  }
}

}  // namespace
}  // namespace zorb::testing
