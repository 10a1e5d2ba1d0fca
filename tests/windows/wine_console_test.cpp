// The Windows program under Wine, in a pseudo-terminal read by a terminal emulator: Wine's
// console draws what the program writes into it on the terminal, as a player at a Windows console
// would see it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

#include "support/terminal/game_session.h"
#include "support/terminal/terminal_checks.h"
#include "support/terminal/wine_session.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

SessionOptions under_wine(const std::vector<std::string>& args = {}) {
  SessionOptions options = wine_session(ZORBELLION_WINDOWS_BINARY, ZORBELLION_WINE_PREFIX);
  options.args.insert(options.args.end(), args.begin(), args.end());
  return options;
}

class WineConsole : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(ZORBELLION_WINDOWS_BINARY, R_OK) != 0) {
      GTEST_SKIP() << "no Windows program: make windows builds " ZORBELLION_WINDOWS_BINARY;
    }
  }
};

bool shows_title(GameSession& session) {
  return session.text().find("P r e s s   a n y   k e y") != std::string::npos;
}

bool in_play(GameSession& session) {
  const std::string status = session.screen().row_text(1);
  return status.find(" SCORE  0") == 0 && status.find("POWER  100 %") != std::string::npos;
}

// The first words of the intro, then the title screen: the same text as the Linux program shows.
TEST_F(WineConsole, ShowsTheIntroAndTheTitleAsTheLinuxProgramDoes) {
  GameSession windows(under_wine());
  GameSession linux_program;
  for (GameSession* session : {&windows, &linux_program}) {
    ASSERT_TRUE(session->wait_until([&] { return shows_title(*session); }, 40s)) << session->text();
  }
  EXPECT_EQ(windows.text(), linux_program.text());
}

// Ctrl+C is a key like any other: it leaves the title screen. E quits from play.
TEST_F(WineConsole, CtrlCIsAKeyAndEQuitsWithZeroLeavingTheQuitScreenAndTheTerminalAsItWas) {
  GameSession session(under_wine());
  ASSERT_TRUE(session.wait_until([&] { return shows_title(session); }, 40s)) << session.text();
  session.key("\x03");
  ASSERT_TRUE(session.wait_until([&] { return in_play(session); }, 10s)) << session.text();
  session.key("e");
  const auto status = session.wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.screen().row_text(2).substr(0, 3), "╔") << session.text();
  EXPECT_EQ(session.screen().cell(19, 80).glyph, "╝") << session.text();
  expect_terminal_as_before(session);
}

// With standard input a pipe every byte is one key, and the end of the input (here in the first
// frame of play) ends the run in order with 0, the picture left standing with the cursor on a
// fresh line below it.
TEST_F(WineConsole, KeysFromAPipeAndTheEndOfTheInputEndsTheRunWithZero) {
  SessionOptions options = under_wine();
  options.stdin_pipe = true;
  GameSession session(options);
  session.key("x");
  session.process().close_stdin();
  const auto status = session.wait_exit(40s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_NE(session.screen().row_text(1).find("╘º╛"), std::string::npos)
      << "the cows' row stays, one row up\n"
      << session.text();
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_EQ(session.screen().cursor_col(), 1);
}

// A console of 80 x 24 holds the run with the notice that asks for 80 x 25; E ends it with 0.
TEST_F(WineConsole, TooSmallAConsoleShowsTheNoticeAndEEndsTheRun) {
  SessionOptions options = under_wine();
  options.rows = 24;
  GameSession session(options);
  ASSERT_TRUE(session.wait_until(
      [&] { return session.text().find("80 x 25 (Esc or E: quit)") != std::string::npos; }, 40s))
      << session.text();
  session.key("e");
  const auto status = session.wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST_F(WineConsole, HelpAndVersionExitZeroAndAnythingElseIsRefusedWithTwo) {
  expect_command_line_answers(under_wine, 20s);
}

// The same controls as on Linux, in Windows' words where they differ.
TEST_F(WineConsole, HelpSaysHowTheGameStartsAndEndsOnWindows) {
  SessionOptions options = under_wine({"--help"});
  options.rows = 60;  // all of it on the screen
  GameSession session(options);
  const auto status = session.wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  const std::string help = session.text();
  for (const char* says :
       {"1 or gamepad A      Plasmaquantumlaser", "Explorer or a shortcut",
        "Windows Terminal, PowerShell", "%TEMP%\\zorbellion.log", "Ctrl+C and Ctrl+Break are keys",
        "130 after Ctrl+C", "the console or the window is closed", "logging off"}) {
    EXPECT_NE(help.find(says), std::string::npos) << says << " in\n" << help;
  }
  for (const char* never : {"DISPLAY", "signal", "129", "another zorbellion"}) {
    EXPECT_EQ(help.find(never), std::string::npos) << never << " in\n" << help;
  }
}

}  // namespace
}  // namespace zorb::testing
