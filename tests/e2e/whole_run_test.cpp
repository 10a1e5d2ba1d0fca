// The built program in a pseudo-terminal, read through a terminal emulator, as a player meets it.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "support/terminal/game_session.h"
#include "support/terminal/pty_process.h"
#include "support/terminal/terminal_checks.h"
#include "support/terminal/vterm_screen.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

bool shows_title(GameSession& session) {
  return session.text().find("P r e s s   a n y   k e y") != std::string::npos;
}

bool shows_notice(GameSession& session) {
  return session.text().find("80 x 25 (Esc or E: quit)") != std::string::npos;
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

// The terminal column of the gunner's left arm on the row (25 while the picture stands), or 0.
int gunner_left(GameSession& session, int row = 25) {
  for (int col = 1; col <= 80; ++col) {
    if (session.screen().cell(row, col).glyph == "◄") return col;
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

// Space held for 3 s in a terminal that repeats at 30 keys a second: the shots do not pile up, so
// an E typed after the release ends the run within one shot's tune and the quit screen.
TEST(WholeRun, EAfterAHeldSpaceEndsTheRunWithinOneShot) {
  GameSession session;
  start_play(session);
  for (int repeat = 0; repeat < 90; ++repeat) {
    session.key(" ");
    session.process().pump(33ms);
  }
  session.key("e");
  const auto typed = std::chrono::steady_clock::now();
  const auto status = session.wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - typed, 3s) << "the shots typed ahead piled up";
}

class EndingSignal : public ::testing::TestWithParam<int> {};

// Asked to end from outside by any signal whose default is to end the process, or crashed: the
// terminal is usable again, the cursor stands on a fresh line below the picture (which scrolls up
// one row in a terminal of 25 rows), and the parent sees the signal that ended the program.
TEST_P(EndingSignal, MidGameRestoresTheTerminalThenEndsByTheSignal) {
  GameSession session;
  start_play(session);
  const int gunner = gunner_left(session);
  session.process().send_signal(GetParam());
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->signal, GetParam());
  EXPECT_EQ(gunner_left(session, 24), gunner) << "the last picture stays\n" << session.text();
  EXPECT_EQ(session.screen().row_text(25), "");
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_EQ(session.screen().cursor_col(), 1);
  expect_terminal_as_before(session);
}

std::string signal_name(int signal_number) {
  if (signal_number == SIGRTMIN) return "RTMIN";
  if (signal_number == SIGRTMAX) return "RTMAX";
  return sigabbrev_np(signal_number);
}

INSTANTIATE_TEST_SUITE_P(Signals, EndingSignal,
                         ::testing::Values(SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGSEGV, SIGABRT,
                                           SIGUSR1, SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU,
                                           SIGXFSZ, SIGPWR, SIGSTKFLT, SIGSYS, SIGIO, SIGRTMIN,
                                           SIGRTMAX),
                         [](const auto& instance) { return signal_name(instance.param); });

// The terminal stops taking output (as a terminal whose user pressed Ctrl+S, or a stalled
// connection): the program blocks in no write, so SIGTERM and SIGHUP still end it at once, and the
// terminal's modes are put back though the last bytes cannot be delivered.
class StoppedOutput : public ::testing::TestWithParam<int> {};

TEST_P(StoppedOutput, ASignalStillEndsTheRunWithinASecond) {
  GameSession session;
  start_play(session);
  const int terminal = open(ptsname(session.process().master_fd()), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  ASSERT_EQ(tcflow(terminal, TCOOFF), 0);
  session.process().pump(300ms);  // frames keep coming: the program now waits for the terminal
  session.process().send_signal(GetParam());
  const auto sent = std::chrono::steady_clock::now();
  const auto status = session.wait_exit(10s);
  const auto took = std::chrono::steady_clock::now() - sent;
  tcflow(terminal, TCOON);
  close(terminal);
  if (!status) session.process().pump(2s);  // what it would have written, for the message
  ASSERT_TRUE(status.has_value()) << "blocked writing to a terminal that takes no output\n"
                                  << session.text();
  EXPECT_EQ(status->signal, GetParam());
  EXPECT_LT(took, 2s);
  EXPECT_EQ(session.process().terminal_modes().c_lflag, fresh_terminal_modes().c_lflag);
}

INSTANTIATE_TEST_SUITE_P(Signals, StoppedOutput, ::testing::Values(SIGTERM, SIGHUP),
                         [](const auto& instance) { return signal_name(instance.param); });

[[noreturn]] void exec_program(const std::string& stderr_file) {
  if (!stderr_file.empty()) {
    const int error = open(stderr_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(error, STDERR_FILENO);
  }
  char term[] = "TERM=xterm-256color", lang[] = "LANG=C.UTF-8", audio[] = "SDL_AUDIODRIVER=dummy";
  char* env[] = {term, lang, audio, nullptr};
  char* argv[] = {const_cast<char*>(ZORBELLION_BINARY), nullptr};
  execve(ZORBELLION_BINARY, argv, env);
  _exit(127);
}

// In the pty's session, as a shell would start them: the first instance, and once it has taken
// the terminal over, a second one. The second one's exit code, or 99 when the first never started.
int second_instance_on_one_terminal(const std::string& stderr_file) {
  const pid_t first = fork();
  if (first == 0) exec_program("");
  termios modes{};
  for (int look = 0;
       look < 2000 && tcgetattr(STDIN_FILENO, &modes) == 0 && (modes.c_lflag & ICANON) != 0;
       ++look) {
    usleep(5000);
  }
  if ((modes.c_lflag & ICANON) != 0) return 99;
  const pid_t second = fork();
  if (second == 0) exec_program(stderr_file);
  int status = 0;
  waitpid(second, &status, 0);
  kill(first, SIGTERM);
  waitpid(first, nullptr, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : 100 + WTERMSIG(status);
}

TEST(WholeRun, ASecondInstanceOnATerminalTheFirstHoldsRefusesToStartWithOne) {
  const std::string error = ::testing::TempDir() + "second_instance_" + std::to_string(getpid());
  VtermScreen screen(25, 80);
  std::unique_ptr<PtyProcess> process;
  process = std::make_unique<PtyProcess>([&] { return second_instance_on_one_terminal(error); },
                                         PtyOptions{},
                                         [&](std::string_view bytes) {
                                           screen.feed(bytes);
                                           const std::string replies = screen.take_replies();
                                           if (!replies.empty()) process->type(replies);
                                         });
  const auto status = process->wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  std::ifstream file(error);
  std::string message;
  std::getline(file, message);
  EXPECT_EQ(message, "zorbellion: this terminal is in use by another zorbellion");
  EXPECT_FALSE(file.ignore().good()) << "one line";
  const termios after = process->terminal_modes();
  EXPECT_EQ(after.c_lflag, fresh_terminal_modes().c_lflag) << "the raw modes stayed";
  std::remove(error.c_str());
}

TEST(CommandLine, HelpAndVersionExitZeroAndAnythingElseIsRefusedWithTwo) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* shows;
  };
  const Case cases[] = {{{"--help"}, 0, "Supermegaultacannon"},
                        {{"--version"}, 0, "zorbellion 1.0.0"},
                        {{"--fast"}, 2, "unknown argument '--fast'; usage: "},
                        {{"extra", "words"}, 2, "unknown argument 'extra'; usage: "}};
  for (const Case& c : cases) {
    SessionOptions options;
    options.args = c.args;
    // The refusal begins with the program's path, as long as the build tree's: on 80 columns it
    // would wrap where the path's length puts it.
    options.cols = 400;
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

// Ended during the intro, before any key was polled: the terminal's answer to the start-up query
// (libvterm answers it as xterm does) is taken in, so the shell reads nothing as typed text.
TEST(WholeRun, EndedBeforeTheFirstKeyPollLeavesNoTerminalAnswerForTheShell) {
  const std::string leftover = ::testing::TempDir() + "leftover_" + std::to_string(getpid());
  SessionOptions options;
  options.job_control = true;
  options.leftover_input_file = leftover;
  GameSession session(options);
  ASSERT_TRUE(session.wait_until([&] { return !session.screen().cursor_visible(); }));
  session.process().pump(1s);
  session.process().signal_foreground(SIGTERM);
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  ASSERT_TRUE(std::ifstream(leftover).good()) << "the stand-in shell read nothing back";
  EXPECT_EQ(file_contents(leftover), "");
  expect_terminal_as_before(session);
  std::remove(leftover.c_str());
}

// Over a slow link the answers to the start-up questions come half a second late; a run ended
// at once still waits for them, so the shell reads none of them as typed text.
TEST(WholeRun, EndedAtOnceOverASlowLinkStillLeavesNoTerminalAnswerForTheShell) {
  const std::string leftover = ::testing::TempDir() + "late_leftover_" + std::to_string(getpid());
  SessionOptions options;
  options.job_control = true;
  options.leftover_input_file = leftover;
  options.leftover_input_ms = 1500;
  options.reply_delay = 500ms;
  GameSession session(options);
  ASSERT_TRUE(session.wait_until([&] { return !session.screen().cursor_visible(); }));
  session.process().pump(50ms);
  session.process().signal_foreground(SIGTERM);
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  session.process().pump(1500ms);  // the late answers, and the shell's reading
  ASSERT_TRUE(std::ifstream(leftover).good()) << "the stand-in shell read nothing back";
  EXPECT_EQ(file_contents(leftover), "");
  std::remove(leftover.c_str());
}

// The Linux console's F5 is ESC [ [ E: a function key, which the game ignores, not the E that
// quits.
TEST(WholeRun, TheLinuxConsolesFunctionKeysDoNotQuit) {
  GameSession session;
  start_play(session);
  session.key("\x1b[[A\x1b[[E");
  session.process().pump(300ms);
  EXPECT_FALSE(session.process().wait_exit(0ms).has_value()) << session.text();
  EXPECT_TRUE(in_play(session)) << session.text();
  quit_from_play(session);
}

// Esc, then E 300 ms later while the cannon's tune holds the frame: two keys, and E quits. Read
// together after the tune they would have been Alt+E.
TEST(WholeRun, EscThenETypedDuringATuneQuits) {
  GameSession session;
  start_play(session);
  session.key(" ");
  session.process().pump(60ms);
  session.key("\x1b");
  session.process().pump(300ms);
  session.key("E");
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << session.text();
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.screen().row_text(2).substr(0, 3), "╔");
}

// Ctrl+C typed in the game is a key (above); a SIGINT can only come from outside, and ends the
// run in order wherever it waits: at the title screen and while the size notice holds the run.
TEST(WholeRun, SigintFromOutsideEndsTheRunInOrderAtTheTitleAndAtTheSizeNotice) {
  for (const int rows : {25, 24}) {
    SessionOptions options;
    options.rows = rows;
    GameSession session(options);
    ASSERT_TRUE(session.wait_until(
        [&] { return rows == 25 ? shows_title(session) : shows_notice(session); }, 20s))
        << session.text();
    session.process().send_signal(SIGINT);
    const auto status = session.wait_exit(5s);
    ASSERT_TRUE(status.has_value()) << "SIGINT ignored, " << rows << " rows";
    EXPECT_EQ(status->signal, SIGINT);
    expect_terminal_as_before(session);
  }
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

// While the size notice holds the run, the keys it names end the run in order.
class NoticeKey : public ::testing::TestWithParam<std::string> {};

TEST_P(NoticeKey, EndsTheRunWithZero) {
  SessionOptions options;
  options.rows = 24;
  GameSession session(options);
  ASSERT_TRUE(session.wait_until([&] { return shows_notice(session); })) << session.text();
  session.key(GetParam());
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "no key ends the held run";
  EXPECT_EQ(status->code, 0);
  expect_terminal_as_before(session);
}

INSTANTIATE_TEST_SUITE_P(
    SizeNotice, NoticeKey, ::testing::Values("\x03", "\x1b", "E"), [](const auto& instance) {
      return std::string(instance.param == "E" ? "E" : instance.param == "\x03" ? "CtrlC" : "Esc");
    });

// The notice's rows as one text, each row trimmed.
std::string notice_text(GameSession& session) {
  std::string text;
  for (int row = 1; row <= session.screen().rows(); ++row) {
    std::string line = session.screen().row_text(row);
    line.erase(0, line.find_first_not_of(' '));
    if (line.empty()) continue;
    if (!text.empty()) text += ' ';
    text += line;
  }
  return text;
}

// On a narrow terminal the notice wraps: the size asked for and the way out stay whole on screen.
TEST(WholeRun, TheSizeNoticeWrapsToANarrowTerminal) {
  struct Case {
    int rows;
    int cols;
    const char* shown;
  };
  const Case cases[] = {
      {20, 60, "Please enlarge the terminal to at least 80 x 25 (Esc or E: quit)"},
      {5, 20, "Please enlarge the terminal to at least 80 x 25 (Esc or E: quit)"},
      {5, 19, "80x25"},
  };
  for (const Case& c : cases) {
    SessionOptions options;
    options.rows = c.rows;
    options.cols = c.cols;
    GameSession session(options);
    EXPECT_TRUE(session.wait_until([&] { return notice_text(session) == c.shown; }, 5s))
        << c.cols << " x " << c.rows << "\n"
        << session.text();
    session.key("\x1b");
    ASSERT_TRUE(session.wait_exit(5s).has_value());
  }
}

TEST(WholeRun, TheEndOfRedirectedInputReadDuringTheSizeNoticeEndsTheRun) {
  SessionOptions options;
  options.rows = 24;
  options.stdin_pipe = true;
  GameSession session(options);
  ASSERT_TRUE(session.wait_until([&] { return shows_notice(session); })) << session.text();
  session.key("x");
  session.process().close_stdin();
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "the end of the input went unnoticed";
  EXPECT_EQ(status->code, 0);
  expect_terminal_as_before(session);
}

// As `printf x | zorbellion`: the input ends in the first frame of play, and the shell's prompt
// must come below the picture, as after a signal, not on the cows' row.
TEST(WholeRun, TheEndOfRedirectedInputLeavesTheCursorOnAFreshLineBelowThePicture) {
  SessionOptions options;
  options.stdin_pipe = true;
  GameSession session(options);
  session.key("x");
  session.process().close_stdin();
  const auto status = session.wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_NE(session.screen().row_text(1).find("╘º╛"), std::string::npos)
      << "the cows' row stays, one row up\n"
      << session.text();
  EXPECT_EQ(session.screen().row_text(25), "");
  EXPECT_EQ(session.screen().cursor_row(), 25);
  EXPECT_EQ(session.screen().cursor_col(), 1);
  expect_terminal_as_before(session);
}

// With the keys from a pipe that does not end (`sleep 1000 | zorbellion`), the terminal's signal
// keys stay the way out: they end the run in order, by their signal, as in any pipeline.
struct SignalKey {
  const char* name;
  const char* typed;
  int signal_number;
};

void PrintTo(const SignalKey& key, std::ostream* os) {
  *os << key.name;
}

class RedirectedInputSignalKey : public ::testing::TestWithParam<SignalKey> {};

TEST_P(RedirectedInputSignalKey, TypedAtTheTerminalEndsTheRunInOrderByItsSignal) {
  SessionOptions options;
  options.stdin_pipe = true;
  GameSession session(options);
  session.key("x");
  ASSERT_TRUE(session.wait_for_key_poll()) << session.text();
  session.process().type(GetParam().typed);
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "the keyboard has no way out";
  EXPECT_EQ(status->signal, GetParam().signal_number);
  EXPECT_EQ(session.screen().cursor_row(), 25) << "on a fresh line below the picture";
  expect_terminal_as_before(session);
}

INSTANTIATE_TEST_SUITE_P(Keys, RedirectedInputSignalKey,
                         ::testing::Values(SignalKey{"CtrlC", "\x03", SIGINT},
                                           SignalKey{"CtrlBackslash", "\x1c", SIGQUIT}),
                         [](const auto& instance) { return std::string(instance.param.name); });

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
