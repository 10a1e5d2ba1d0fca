/*
 * Runs the intro, title and quit screens through the ScreensAroundPlay interface on fake devices,
 * and checks what each leaves behind: the screen's width, the pauses taken, the keys used up or
 * the exit code.
 */
#include "screens/screens.h"

#include <gtest/gtest.h>

#include "console/program_end.h"
#include "support/test_console.h"

namespace zorb {
namespace {

struct ScreensRun {
  testing::TestConsole fakes;
  Screens screens{fakes.console};
  ScreensAroundPlay& around_play = screens;

  ScreensRun() { fakes.screen.init_screen(); }
};

TEST(Screens, TheIntroRunsOnTheConsoleItWasGiven) {
  ScreensRun run;
  run.around_play.run_intro();
  EXPECT_EQ(run.fakes.screen.width(), 40);
  EXPECT_EQ(run.fakes.clock.sleeps(), 46);
}

TEST(Screens, TheTitleScreenReturnsAfterAKeyAt80Columns) {
  ScreensRun run;
  run.fakes.controls.keys = {" "};
  run.around_play.run_title_screen();
  EXPECT_EQ(run.fakes.screen.width(), 80);
  EXPECT_TRUE(run.fakes.controls.keys.empty());
}

TEST(Screens, TheQuitScreenEndsTheProgramInOrder) {
  ScreensRun run;
  // The quit screen leaves by throwing ProgramEnd, so a plain return is the failure.
  try {
    run.around_play.run_quit_screen();
    FAIL() << "the quit screen returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), 0);
    EXPECT_EQ(end.signal_number(), 0);
  }
}

}  // namespace
}  // namespace zorb
