// A run-time error in a real run: the program frame in a child process on a pseudo-terminal.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <new>
#include <sstream>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "linux/program.h"
#include "support/terminal/game_session.h"
#include "support/terminal/pty_process.h"
#include "support/terminal/vterm_screen.h"
#include "terminal/terminal.h"

namespace zorb {
namespace {

using namespace std::chrono_literals;
using testing::PtyOptions;
using testing::PtyProcess;
using testing::VtermScreen;

// A game that draws, starts a tune and then asks for row 26: "Illegal function call" at the
// text screen's cursor-row check, 0001:0010.
void failing_game(Console& console, GameState&, ScreensAroundPlay&) {
  console.screen.set_colors(14, 1);
  console.screen.clear_screen();
  console.screen.set_cursor(5, 3);
  console.screen.write_text("drawn before the failure");
  console.sound.play_music("MB T120 L4 CDEFGAB");
  console.screen.set_cursor(26, 1);
}

int run_failing_program() {
  return run_program(ProgramParts{host::Terminal::open_controlling, failing_game});
}

// The failing program on a pseudo-terminal, with an emulated 25 by 80 screen at the other end.
// Output is fed to the screen, and whatever the screen answers is typed back to the program, as a
// real terminal replies to queries.
struct Child {
  explicit Child(PtyOptions options)
      : screen(25, 80),
        process(run_failing_program, std::move(options), [this](std::string_view bytes) {
          screen.feed(bytes);
          const std::string replies = screen.take_replies();
          if (!replies.empty()) process.type(replies);
        }) {}
  // Declared before `process`: members are built in this order and destroyed in reverse, so the
  // screen that the output callback feeds exists for as long as the process object does.
  VtermScreen screen;
  PtyProcess process;
};

// Rows count from 1, and each ends in a newline, so a search finds a phrase only if it stands
// within one row.
std::string all_text(const VtermScreen& screen) {
  std::string text;
  for (int row = 1; row <= screen.rows(); ++row) text += screen.row_text(row) + "\n";
  return text;
}

// False when ten seconds pass without the prompt; callers then print the whole screen.
bool shows_the_prompt(Child& child) {
  return child.process.pump_until(
      [&] {
        return all_text(child.screen).find("Hit any key to return to system") != std::string::npos;
      },
      10s);
}

TEST(FatalError, OnTheTerminalReportsAtTheCursorPromptsAndTakesOneKey) {
  Child child{PtyOptions{}};
  ASSERT_TRUE(shows_the_prompt(child)) << all_text(child.screen);
  // The two blanks come from the cursor's column 3. The text leaves the cursor on row 5, so the
  // report begins on row 6.
  EXPECT_EQ(child.screen.row_text(5), "  drawn before the failure");
  EXPECT_EQ(child.screen.row_text(6),
            "Illegal function call in module ZORBELL2 at address 0001:0010");
  EXPECT_EQ(child.screen.row_text(7), "");
  EXPECT_EQ(child.screen.row_text(8), "Hit any key to return to system");
  // It waits for the key: keys typed before its short pause has passed do not answer it.
  EXPECT_FALSE(child.process.wait_exit(400ms).has_value());
  // The key is typed only once the child is waiting on its standard input; one typed sooner would
  // not count, and the wait for the exit would run out.
  ASSERT_TRUE(child.process.pump_until([&] { return child.process.waiting_for_stdin(); }, 10s));
  child.process.type("k");
  const auto status = child.process.wait_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 255);
  EXPECT_TRUE(child.screen.cursor_visible());
  EXPECT_EQ(child.screen.row_text(6),
            "Illegal function call in module ZORBELL2 at address 0001:0010")
      << "the report stays readable";
}

// The prompt is a wait like any other: a signal from outside ends it, and the run by the signal.
TEST(FatalError, ASigintAtThePromptEndsTheRunByTheSignalWithTheTerminalRestored) {
  Child child{PtyOptions{}};
  ASSERT_TRUE(shows_the_prompt(child)) << all_text(child.screen);
  child.process.send_signal(SIGINT);
  const auto status = child.process.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "the prompt ignored SIGINT";
  // The status must name the signal itself, not an exit code, so that a parent process can tell
  // the run was interrupted.
  EXPECT_EQ(status->signal, SIGINT);
  EXPECT_TRUE(child.screen.cursor_visible());
  // c_lflag holds the echo and line-input flags, compared here with those of a fresh terminal.
  EXPECT_EQ(child.process.terminal_modes().c_lflag, testing::fresh_terminal_modes().c_lflag);
}

TEST(FatalError, WithStandardOutputInAFileWritesTheExactReportThereAndDoesNotWait) {
  // The process id keeps test processes that run at the same time from sharing a file.
  const std::string path = ::testing::TempDir() + "fatal_report_" + std::to_string(getpid());
  PtyOptions options;
  options.stdout_file = path;
  Child child{options};
  const auto status = child.process.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "no prompt, no wait";
  EXPECT_EQ(status->code, 255);
  // Binary mode, because the comparison below covers each carriage return and line feed, including
  // the pair before the message.
  std::ifstream file(path, std::ios::binary);
  std::stringstream report;
  report << file.rdbuf();
  EXPECT_EQ(report.str(), "\r\nIllegal function call in module ZORBELL2 at address 0001:0010\r\n");
  // The prompt must not go to the terminal instead, even though the child still has one.
  EXPECT_EQ(all_text(child.screen).find("Hit any key"), std::string::npos);
  std::remove(path.c_str());
}

TEST(FatalError, ALackOfMemoryIsReportedAsOutOfStringSpace) {
  const std::string path = ::testing::TempDir() + "out_of_memory_" + std::to_string(getpid());
  PtyOptions options;
  options.stdout_file = path;
  // The exception leaves the game function itself, so it is the program frame that has to turn it
  // into a report and exit code 255.
  const auto exhausted = [](Console&, GameState&, ScreensAroundPlay&) { throw std::bad_alloc(); };
  PtyProcess process(
      [&] {
        return run_program(ProgramParts{host::Terminal::open_controlling, exhausted});
      },
      options, nullptr);
  const auto status = process.wait_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 255);
  std::ifstream file(path, std::ios::binary);
  std::stringstream report;
  report << file.rdbuf();
  EXPECT_EQ(report.str(), "\r\nOut of string space in module ZORBELL2 at address 0005:0001\r\n");
  std::remove(path.c_str());
}

// A run whose game writes the complaint to standard error, draws "game picture" on row 3 and
// waits for a key.
struct ChattyRun {
  // Unlike Child, this only feeds the screen and types no replies back. The child's body keeps its
  // own copy of the complaint, since the constructor's parameter is gone once construction ends.
  explicit ChattyRun(std::string complaint)
      : screen(25, 80),
        process(
            [complaint] {
              const auto chatty = [&](Console& console, GameState&, ScreensAroundPlay&) {
                console.screen.clear_screen();
                // Written while the game has the screen, after clearing it and before drawing, so
                // a complaint let through would show up beside the picture.
                std::fputs(complaint.c_str(), stderr);
                console.screen.set_cursor(3, 1);
                console.screen.write_text("game picture");
                // The wait keeps the run alive with its picture up until the test types a key or
                // sends a signal.
                console.controls.wait_key();
                end_program();
              };
              return run_program(ProgramParts{host::Terminal::open_controlling, chatty});
            },
            PtyOptions{}, [this](std::string_view bytes) { screen.feed(bytes); }) {}
  bool wait_for_picture() {
    return process.pump_until([&] { return screen.row_text(3) == "game picture"; }, 5s);
  }
  VtermScreen screen;
  PtyProcess process;
};

TEST(ProgramFrame, WhatLibrariesWriteToStandardErrorShowsOnlyAfterTheTerminalIsRestored) {
  ChattyRun run("a library complains\n");
  ASSERT_TRUE(run.wait_for_picture());
  // Output is read for another 200 ms, so that a complaint arriving just after the picture would
  // still be caught.
  run.process.pump(200ms);
  EXPECT_EQ(all_text(run.screen).find("a library complains"), std::string::npos);
  run.process.type("k");
  const auto status = run.process.wait_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
  EXPECT_NE(all_text(run.screen).find("a library complains"), std::string::npos)
      << all_text(run.screen);
  // rfind from position 0 tests only how the row begins, so other text may follow the picture on
  // it.
  EXPECT_EQ(run.screen.row_text(3).rfind("game picture", 0), 0u) << "the picture stays";
}

// What was held back is given up, not waited on, when the terminal takes no output at the end.
TEST(ProgramFrame, HeldBackStandardErrorCannotHoldTheEndWhenTheTerminalTakesNoOutput) {
  ChattyRun run(std::string(100000, 'x'));
  ASSERT_TRUE(run.wait_for_picture());
  // Opens the terminal side of the child's pseudo-terminal; O_NOCTTY keeps it from becoming the
  // test's own controlling terminal.
  const int terminal = open(ptsname(run.process.master_fd()), O_RDWR | O_NOCTTY);
  ASSERT_GE(terminal, 0);
  // Suspends output, so that writes to the terminal can block. This comes after the picture has
  // been seen, as the drawing itself needs a terminal that takes output.
  ASSERT_EQ(tcflow(terminal, TCOOFF), 0);
  run.process.send_signal(SIGTERM);
  const auto status = run.process.wait_exit(5s);
  // Output is resumed and the descriptor closed before the assertion, which would leave the
  // function on failure.
  tcflow(terminal, TCOON);
  close(terminal);
  ASSERT_TRUE(status.has_value()) << "blocked showing standard error";
  EXPECT_EQ(status->signal, SIGTERM);
}

TEST(StartupFailure, ATerminalWhoseModesCannotBeSetEndsWithTheMessageAndExitCode255) {
  const std::string path = ::testing::TempDir() + "startup_failure_" + std::to_string(getpid());
  PtyOptions options;
  options.stdout_file = path;
  // Opens the read end of a pipe in place of a terminal; a pipe has no terminal modes, so setting
  // them fails. If no pipe can be made the result is null, spelled as the same pointer type
  // because a lambda's returns must agree.
  const auto not_a_terminal = [] {
    int fds[2];
    if (pipe(fds) != 0) return std::unique_ptr<host::Terminal>();
    close(fds[1]);
    return std::make_unique<host::Terminal>(fds[0]);
  };
  PtyProcess process(
      [&] {
        // The game must not be reached: failing_game would put its own report in the file, whose
        // first line is a lone carriage return.
        return run_program(ProgramParts{not_a_terminal, failing_game});
      },
      options, nullptr);
  const auto status = process.wait_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 255);
  std::ifstream file(path);
  std::string message;
  std::getline(file, message);
  // The message stands on the very first line, with no line break before it, unlike the run-time
  // reports.
  EXPECT_EQ(message, "Error during run-time initialization");
  std::remove(path.c_str());
}

}  // namespace
}  // namespace zorb
