#include "screens/screens.h"

#include <gtest/gtest.h>

#include "console/program_end.h"
#include "support/test_console.h"

namespace zorb {
namespace {

struct ScreensRun {
  testing::TestConsole fakes;
  Screens screens{fakes.console};
  FrontEnd& front_end = screens;

  ScreensRun() { fakes.screen.init_screen(); }
};

TEST(Screens, the_intro_runs_on_the_console_it_was_given) {
  ScreensRun run;
  run.front_end.run_intro();
  EXPECT_EQ(run.fakes.screen.width(), 40);
  EXPECT_EQ(run.fakes.clock.sleeps(), 46);
}

TEST(Screens, the_title_screen_returns_after_a_key_at_80_columns) {
  ScreensRun run;
  run.fakes.controls.keys = {" "};
  run.front_end.run_title_screen();
  EXPECT_EQ(run.fakes.screen.width(), 80);
  EXPECT_TRUE(run.fakes.controls.keys.empty());
}

TEST(Screens, the_quit_screen_ends_the_program_in_order) {
  ScreensRun run;
  try {
    run.front_end.run_quit_screen();
    FAIL() << "the quit screen returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), 0);
    EXPECT_EQ(end.signal_number(), 0);
  }
}

}  // namespace
}  // namespace zorb
