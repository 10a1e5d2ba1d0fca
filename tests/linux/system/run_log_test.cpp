#include "linux/system/run_log.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>

#include "support/file_text.h"

namespace zorb::host {
namespace {

using namespace std::chrono_literals;

// Logs the lines on a thread of its own; false when they were not all taken within the limit,
// as when line() waits for a file that takes nothing.
bool logs_without_waiting(RunLog& log, int lines) {
  std::promise<void> done;
  std::future<void> logged = done.get_future();
  std::thread([&log, lines, done = std::move(done)]() mutable {
    const std::string text(99, 'x');
    for (int at = 0; at < lines; ++at) log.line(text);
    done.set_value();
  }).detach();
  return logged.wait_for(20s) == std::future_status::ready;
}

TEST(RunLog, AFileGetsEveryLineAndReportsNoLoss) {
  const int file = memfd_create("log", 0);
  ASSERT_GE(file, 0);
  RunLog log(dup(file));
  log.line("first");
  log.line("second");
  log.finish();
  EXPECT_EQ(testing::whole_file(file), "first\nsecond\n");
  EXPECT_EQ(log.loss_report(), "");
  log.line("after the end");
  EXPECT_EQ(testing::whole_file(file), "first\nsecond\n");
  close(file);
}

// A FIFO whose reader stopped reading: the pipe fills, the log's lines are dropped and counted,
// and the caller never waits; the end does not wait for the reader either.
TEST(RunLog, APipeNobodyReadsLosesLinesButNeverHoldsTheCaller) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  RunLog log(pipe_fds[1]);
  ASSERT_TRUE(logs_without_waiting(log, 20'000)) << "line() waited for the pipe's reader";
  log.finish(0ms);
  const std::string report = log.loss_report();
  EXPECT_EQ(report.rfind("the log took its lines too slowly: ", 0), 0u) << report;
  EXPECT_NE(report.find(" lines lost"), std::string::npos) << report;
  close(pipe_fds[0]);
}

TEST(RunLog, AFailedWriteIsReportedOnceWithItsReason) {
  struct Case {
    const char* name;
    int (*open_log)();
    const char* reason;
  };
  const Case cases[] = {
      {"a full disk", [] { return open("/dev/full", O_WRONLY); }, "No space left on device"},
      {"a pipe whose reader went away",
       [] {
         int fds[2];
         if (pipe(fds) != 0) return -1;
         close(fds[0]);
         return fds[1];
       },
       "Broken pipe"},
  };
  for (const Case& c : cases) {
    RunLog log(c.open_log());
    ASSERT_TRUE(log.enabled()) << c.name;
    log.line("lost");
    log.finish();
    log.line("after the end");
    EXPECT_EQ(log.loss_report(),
              std::string("cannot write the log: ") + c.reason + " (1 line lost)")
        << c.name;
  }
}

}  // namespace
}  // namespace zorb::host
