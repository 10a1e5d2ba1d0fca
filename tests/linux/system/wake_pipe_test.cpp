/*
 * Checks that a wake-up made before the wait is kept, that two merge into one, and that waking
 * does not block when nobody waits.
 */
#include "linux/system/wake_pipe.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

TEST(WakePipe, AWakeUpBeforeTheWaitIsKeptAndTakenOnce) {
  WakePipe pipe;
  EXPECT_FALSE(pipe.wait(0));
  pipe.wake();
  pipe.wake();
  EXPECT_TRUE(pipe.wait(0));
  EXPECT_FALSE(pipe.wait(0));
}

TEST(WakePipe, ManyWakeUpsNeverBlockTheWaker) {
  WakePipe pipe;
  for (int i = 0; i < 200000; ++i) pipe.wake();  // far more than a pipe holds
  EXPECT_TRUE(pipe.wait(0));
}

}  // namespace
}  // namespace zorb::host
