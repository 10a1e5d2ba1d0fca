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
#include "support/terminal/game_session.h"
#include "support/terminal/terminal_checks.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

// Runs the program in a session of its own (so with no terminal), the streams arranged by the
// given step in the child; the exit status, or nullopt when it ran past the limit.
std::optional<ExitStatus> run_without_terminal(const std::vector<std::string>& args,
                                               const std::function<void()>& arrange_streams,
                                               std::chrono::milliseconds limit) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    arrange_streams();
    std::vector<std::string> command{ZORBELLION_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv = exec_args(command);
    char audio[] = "SDL_AUDIODRIVER=dummy";
    char* env[] = {audio, nullptr};
    execve(ZORBELLION_BINARY, argv.data(), env);
    _exit(127);
  }
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd ready{exited, POLLIN, 0};
  const bool ended = poll(&ready, 1, static_cast<int>(limit.count())) == 1;
  close(exited);
  if (!ended) kill(pid, SIGKILL);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (!ended) return std::nullopt;
  if (WIFSIGNALED(wait_status)) return ExitStatus{-1, WTERMSIG(wait_status)};
  return ExitStatus{WEXITSTATUS(wait_status), 0};
}

void redirect(int fd, const std::string& path, int flags) {
  const int opened = open(path.c_str(), flags, 0644);
  dup2(opened, fd);
  close(opened);
}

TEST(StandardStreams, StartedWithNoTerminalAndStandardInputAndErrorClosedReadsEmptyInput) {
  const std::string out = ::testing::TempDir() + "closed_streams_out_" + std::to_string(getpid());
  const auto status = run_without_terminal(
      {},
      [&] {
        close(STDIN_FILENO);
        close(STDERR_FILENO);
        redirect(STDOUT_FILENO, out, O_WRONLY | O_CREAT | O_TRUNC);
      },
      10s);
  ASSERT_TRUE(status.has_value()) << "still running: something was read as keys";
  EXPECT_EQ(status->code, 0);
  std::remove(out.c_str());
}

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
