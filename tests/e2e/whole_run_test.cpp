// The built program in a pseudo-terminal, read through a terminal emulator, as a player meets it.
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <termios.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "support/terminal/game_session.h"
#include "support/terminal/terminal_checks.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

bool shows_title(GameSession& session) {
  return session.text().find("P r e s s   a n y   k e y") != std::string::npos;
}

bool in_play(GameSession& session) {
  const std::string status = session.screen().row_text(1);
  return status.find(" SCORE  0") == 0 && status.find("POWER  100 %") != std::string::npos;
}

// Waits out the intro, leaves the title screen with a key and waits for the first frame.
void start_play(GameSession& session) {
  ASSERT_TRUE(session.wait_until([&] { return shows_title(session); }, 20s)) << session.text();
  session.key(" ");
  ASSERT_TRUE(session.wait_until([&] { return in_play(session); })) << session.text();
}

void quit_from_play(GameSession& session) {
  session.key("e");
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

// The terminal column of the gunner's left arm on row 25, or 0.
int gunner_left(GameSession& session) {
  for (int col = 1; col <= 80; ++col) {
    if (session.screen().cell(25, col).glyph == "◄") return col;
  }
  return 0;
}

TEST(WholeRun, CtrlCIsAKeyAndQuittingLeavesTheQuitScreenAndTheTerminalAsItWas) {
  GameSession session;
  ASSERT_TRUE(session.wait_until([&] { return shows_title(session); }, 20s)) << session.text();
  session.key("\x03");  // Ctrl+C: just a key, which leaves the title screen
  ASSERT_TRUE(session.wait_until([&] { return in_play(session); })) << session.text();
  session.key("e");
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.screen().row_text(2).substr(0, 3), "╔");
  EXPECT_EQ(session.screen().cell(19, 80).glyph, "╝");
  EXPECT_EQ(session.screen().cursor_row(), 20);
  EXPECT_EQ(session.screen().cursor_col(), 1);
  expect_terminal_as_before(session);
}

TEST(WholeRun, ArrowKeysSteerTheGunner) {
  GameSession session;
  start_play(session);
  ASSERT_TRUE(session.wait_until([&] { return gunner_left(session) == 16; })) << session.text();
  session.key("\x1b[C");  // Right, tapped: one column
  EXPECT_TRUE(session.wait_until([&] { return gunner_left(session) == 17; }, 2s));
  session.key("\x1b[D");
  EXPECT_TRUE(session.wait_until([&] { return gunner_left(session) == 16; }, 2s));
  quit_from_play(session);
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// Asked to end from outside, or crashed: the terminal is usable again and the parent sees the
// signal that ended the program.
TEST_P(EndingSignal, MidGameRestoresTheTerminalThenEndsByTheSignal) {
  GameSession session;
  start_play(session);
  session.process().send_signal(GetParam());
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, GetParam());
  EXPECT_TRUE(in_play(session)) << "the last picture stays";
  expect_terminal_as_before(session);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGTERM, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT),
                         [](const auto& info) { return std::string(sigabbrev_np(info.param)); });

TEST(CommandLine, HelpAndVersionExitZeroAndAnythingElseIsRefusedWithTwo) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* shows;
  };
  const Case cases[] = {{{"--help"}, 0, "Supermegaultacannon"},
                        {{"--version"}, 0, "zorbellion 1.0.0"},
                        {{"--fast"}, 2, "usage: "},
                        {{"extra", "words"}, 2, "usage: "}};
  for (const Case& c : cases) {
    SessionOptions options;
    options.args = c.args;
    GameSession session(options);
    const auto status = session.wait_exit(5s);
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, c.code) << c.args[0];
    EXPECT_NE(session.text().find(c.shows), std::string::npos) << session.text();
  }
}

TEST(WholeRun, StoppedAsAJobTheTerminalIsUsableAndContinuedTheGameGoesOn) {
  SessionOptions options;
  options.job_control = true;
  GameSession session(options);
  start_play(session);
  session.process().signal_foreground(SIGTSTP);
  ASSERT_TRUE(session.wait_until(
      [&] {
        return (session.process().terminal_modes().c_lflag & ECHO) != 0 &&
               session.screen().cursor_visible();
      },
      10s))
      << "stopped, the terminal is back in its usual modes with the cursor shown";
  EXPECT_TRUE(session.wait_until([&] { return session.process().foreground_stopped(); }, 10s));
  session.screen().feed("\x1b[2J");  // as a shell's output would, so the repaint shows
  session.process().signal_foreground(SIGCONT);
  ASSERT_TRUE(session.wait_until([&] { return in_play(session); }, 10s)) << session.text();
  EXPECT_EQ(session.process().terminal_modes().c_lflag & (ECHO | ICANON), 0u);
  EXPECT_FALSE(session.screen().cursor_visible());
  session.key("e");
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  expect_terminal_as_before(session);
}

TEST(WholeRun, SigintFromOutsideDoesNotEndTheGame) {
  GameSession session;
  ASSERT_TRUE(session.wait_until([&] { return shows_title(session); }, 20s));
  session.process().send_signal(SIGINT);
  session.process().pump(300ms);
  session.key(" ");
  ASSERT_TRUE(session.wait_until([&] { return in_play(session); }));
  quit_from_play(session);
}

TEST(WholeRun, TooSmallTerminalShowsTheNoticeAndHoldsUntilResized) {
  SessionOptions options;
  options.rows = 24;
  GameSession session(options);
  ASSERT_TRUE(session.wait_until([&] {
    return session.text().find("80 x 25") != std::string::npos;
  })) << session.text();
  session.process().pump(500ms);
  EXPECT_FALSE(shows_title(session));
  session.screen().resize(25, 80);
  session.process().resize(25, 80);
  EXPECT_TRUE(session.wait_until([&] { return shows_title(session); }, 20s)) << session.text();
  session.key(" ");
  ASSERT_TRUE(session.wait_until([&] { return in_play(session); }));
  quit_from_play(session);
}

TEST(WholeRun, WithStdinAPipeEachByteIsOneFrameAndItsEndEndsTheProgram) {
  SessionOptions options;
  options.stdin_pipe = true;
  GameSession session(options);
  session.key("x");  // leaves the title screen after its first pass
  // No joystick: the stick reads 0, so the gunner drifts left one column a frame, down to 5.
  for (int frame = 1; frame <= 12; ++frame) {
    ASSERT_TRUE(session.wait_for_key_poll()) << "frame " << frame;
    if (frame > 1) {
      EXPECT_EQ(gunner_left(session), std::max(6, 16 - (frame - 1))) << "frame " << frame;
    }
    session.key("x");
  }
  session.process().close_stdin();
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  expect_terminal_as_before(session);
}

}  // namespace
}  // namespace zorb::testing
