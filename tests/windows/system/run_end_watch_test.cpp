// The console's control events as the run meets them: which end the run, and how, and which are
// keys. Windows sends them on a thread of its own; here the test's thread stands in for it.
#include "windows/system/run_end_watch.h"

#include <gtest/gtest.h>

#include <future>
#include <optional>

#include "console/program_end.h"

namespace zorb::windows {
namespace {

// The exit code the game thread's next wait ends the run with, if it does.
std::optional<int> end_of_wait(const RunEndWatch& watch) {
  try {
    throw_if_end_requested(watch.end_requested());
  } catch (const ProgramEnd& end) {
    return end.code();
  }
  return std::nullopt;
}

bool signalled(HANDLE event) {
  return WaitForSingleObject(event, 0) == WAIT_OBJECT_0;
}

TEST(RunEndWatch, ClosingTheConsoleEndsTheRunWithZeroAndHoldsTheSystemBackUntilItHasEnded) {
  for (const DWORD event :
       {DWORD{CTRL_CLOSE_EVENT}, DWORD{CTRL_LOGOFF_EVENT}, DWORD{CTRL_SHUTDOWN_EVENT}}) {
    RunEndWatch watch(true);
    auto handler = std::async(std::launch::async, [&] { return watch.take_event(event); });
    ASSERT_EQ(WaitForSingleObject(watch.end_requested(), 2000), WAIT_OBJECT_0) << event;
    EXPECT_EQ(end_of_wait(watch), 0) << event;
    EXPECT_EQ(handler.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
        << "the handler returned before the run had ended: the system would end the process";
    watch.run_ended();
    EXPECT_TRUE(handler.get()) << event;
  }
}

TEST(RunEndWatch, CtrlCAndCtrlBreakAreKeysWhileTheKeysComeFromTheConsole) {
  RunEndWatch watch(true);
  EXPECT_TRUE(watch.take_event(CTRL_C_EVENT));
  EXPECT_TRUE(watch.take_event(CTRL_BREAK_EVENT));
  EXPECT_EQ(end_of_wait(watch), std::nullopt);
  EXPECT_TRUE(signalled(watch.ctrl_c_pressed()));
  EXPECT_TRUE(signalled(watch.break_pressed()));
}

TEST(RunEndWatch, CtrlCWithTheKeysFromRedirectedInputEndsTheRunAsAnInterrupt) {
  for (const DWORD event : {DWORD{CTRL_C_EVENT}, DWORD{CTRL_BREAK_EVENT}}) {
    RunEndWatch watch(false);
    EXPECT_TRUE(watch.take_event(event));
    EXPECT_EQ(end_of_wait(watch), 130) << event;
    EXPECT_FALSE(signalled(watch.ctrl_c_pressed()));
  }
}

}  // namespace
}  // namespace zorb::windows
