// The built program started with odd standard streams: closed, full, or not readable.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "support/exec_args.h"
#include "support/param_names.h"
#include "support/terminal/detached_run.h"
#include "support/terminal/game_session.h"
#include "support/terminal/pty_process.h"
#include "support/terminal/terminal_checks.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

// On its terminal, but with standard input and error closed: the input reads as empty, so the run
// ends at once rather than taking whatever opens there as keys.
TEST(StandardStreams, StartedWithStandardInputAndErrorClosedReadsEmptyInput) {
  const std::string out = ::testing::TempDir() + "closed_streams_out_" + std::to_string(getpid());
  PtyProcess process(
      [&] {
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
        std::vector<char*> argv = exec_args({ZORBELLION_BINARY});
        char audio[] = "SDL_AUDIODRIVER=dummy";
        char term[] = "TERM=xterm-256color";
        char* env[] = {audio, term, nullptr};
        execve(ZORBELLION_BINARY, argv.data(), env);
        return 127;
      },
      PtyOptions{}, nullptr);
  const auto status = process.wait_exit(10s);
  ASSERT_TRUE(status.has_value()) << "still running: something was read as keys";
  EXPECT_EQ(status->code, 0);
  std::remove(out.c_str());
}

// With no terminal, and no window asked for or to be had, nothing would show the run: it would
// play unseen (and for ever on endless input). One line on standard error, and 255, at once.
struct NowhereCase {
  const char* name;
  std::vector<std::string> args;
  std::vector<std::string> env;
  const char* message;
};

void PrintTo(const NowhereCase& c, std::ostream* os) {
  *os << c.name;
}

class NowhereToShow : public ::testing::TestWithParam<NowhereCase> {};

TEST_P(NowhereToShow, RefusesToStartWithOneLineAnd255) {
  const std::string error = ::testing::TempDir() + "nowhere_err_" + std::to_string(getpid());
  const std::string out = ::testing::TempDir() + "nowhere_out_" + std::to_string(getpid());
  std::vector<std::string> env = GetParam().env;
  env.push_back("SDL_AUDIODRIVER=dummy");
  // In a sanitizer build: the X libraries that SDL's video tries and unloads keep memory the
  // leak check cannot even name (the window's own code is checked for leaks in process).
  env.push_back("LSAN_OPTIONS=detect_leaks=0");
  const auto status = run_without_terminal(
      GetParam().args,
      [&] {
        redirect(STDIN_FILENO, "/dev/zero", O_RDONLY);
        redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
        redirect(STDERR_FILENO, error, O_WRONLY | O_CREAT | O_TRUNC);
      },
      10s, env);
  ASSERT_TRUE(status.has_value()) << "plays where nobody sees it";
  EXPECT_EQ(status->code, 255);
  EXPECT_EQ(file_contents(error), std::string("zorbellion: ") + GetParam().message + "\n");
  EXPECT_EQ(file_contents(out), "");
  std::remove(error.c_str());
  std::remove(out.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Runs, NowhereToShow,
    ::testing::Values(
        NowhereCase{
            "TerminalAskedFor", {"--terminal"}, {}, "cannot open the terminal: no terminal"},
        NowhereCase{"NeitherAndNoDisplay",
                    {},
                    {},
                    "cannot open the terminal: no terminal, and no display for a window"},
        NowhereCase{"WindowWithoutDisplay", {"--window"}, {}, "cannot open the window: no display"},
        NowhereCase{"WindowOnADisplayNobodyServes",
                    {"--window"},
                    {"DISPLAY=:77"},
                    "cannot open the window: no display"},
        NowhereCase{"NeitherOnADisplayNobodyServes",
                    {},
                    {"DISPLAY=:77"},
                    "cannot open the window: no display"},
        NowhereCase{"WindowOnAWaylandNobodyServes",
                    {"--window"},
                    {"WAYLAND_DISPLAY=wayland-77", "XDG_RUNTIME_DIR=/tmp"},
                    "cannot open the window: no display"}),
    testing::ByName());

struct UnwritableCase {
  const char* name;
  const char* argument;
  bool closed;  // standard output closed, else /dev/full
};

void PrintTo(const UnwritableCase& c, std::ostream* os) {
  *os << c.name;
}

class UnwritableOutput : public ::testing::TestWithParam<UnwritableCase> {};

TEST_P(UnwritableOutput, ExitsOneWithAMessageOnStandardError) {
  const std::string error = ::testing::TempDir() + "unwritable_err_" + std::to_string(getpid());
  const auto status = run_without_terminal(
      {GetParam().argument},
      [&] {
        if (GetParam().closed) {
          close(STDOUT_FILENO);
        } else {
          redirect(STDOUT_FILENO, "/dev/full", O_WRONLY);
        }
        redirect(STDERR_FILENO, error, O_WRONLY | O_CREAT | O_TRUNC);
      },
      10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_EQ(file_contents(error).rfind("zorbellion: cannot write to standard output: ", 0), 0u)
      << file_contents(error);
  std::remove(error.c_str());
}

INSTANTIATE_TEST_SUITE_P(HelpAndVersion, UnwritableOutput,
                         ::testing::Values(UnwritableCase{"HelpToAFullDisk", "--help", false},
                                           UnwritableCase{"HelpClosed", "--help", true},
                                           UnwritableCase{"VersionToAFullDisk", "--version", false},
                                           UnwritableCase{"VersionClosed", "--version", true}),
                         testing::ByName());

TEST(StandardStreams, InputThatCannotBeReadIsReportedAfterTheRestoreAndExitsOne) {
  SessionOptions options;
  options.stdin_file = ::testing::TempDir();  // a directory: every read fails
  GameSession session(options);
  const auto status = session.wait_exit(20s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 1);
  EXPECT_NE(session.text().find("zorbellion: cannot read standard input: Is a directory"),
            std::string::npos)
      << session.text();
  expect_terminal_as_before(session);
}

}  // namespace
}  // namespace zorb::testing
