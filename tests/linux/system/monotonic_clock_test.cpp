#include "linux/system/monotonic_clock.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

namespace zorb::host {
namespace {

class RecordingHook final : public SleepHook {
 public:
  void sleep_until(std::int64_t deadline_ns) override { deadlines.push_back(deadline_ns); }
  std::vector<std::int64_t> deadlines;
};

// Deadlines already past, so that no test waits.
TEST(MonotonicClock, OnlyTheThreadThatSetTheHookSleepsThroughIt) {
  MonotonicClock clock;
  RecordingHook hook;
  clock.set_sleep_hook(&hook);
  clock.sleep_until(1234);
  std::thread engine([&] { clock.sleep_until(clock.now_ns() - 1); });
  engine.join();
  clock.sleep_plainly_until(0);
  EXPECT_EQ(hook.deadlines, std::vector<std::int64_t>{1234});
  clock.set_sleep_hook(nullptr);
  clock.sleep_until(0);
  EXPECT_EQ(hook.deadlines.size(), 1U);
}

}  // namespace
}  // namespace zorb::host
