#include "linux/system/monotonic_clock.h"

#include <gtest/gtest.h>

#include <atomic>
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

void let_raw_time_pass(std::int64_t ns) {
  const std::int64_t until = MonotonicClock::raw_now_ns() + ns;
  while (MonotonicClock::raw_now_ns() < until) {
  }
}

// A stop while the window holds the run goes on at the last continue; no time passes on the
// program's clock in between, and none is lost or doubled after.
TEST(MonotonicClock, StandsStillFromTheFirstStopToTheLastContinue) {
  MonotonicClock clock;
  clock.note_continue();  // one that no stop came before changes nothing
  clock.note_stop();
  const std::int64_t stood = clock.now_ns();
  clock.note_stop();
  let_raw_time_pass(2 * kNanosPerMilli);
  EXPECT_EQ(clock.now_ns(), stood);
  clock.note_continue();
  EXPECT_TRUE(clock.stopped());
  EXPECT_EQ(clock.now_ns(), stood);
  clock.note_continue();
  EXPECT_FALSE(clock.stopped());
  const std::int64_t going = clock.now_ns();
  EXPECT_GE(going, stood);
  EXPECT_LT(going - stood, kNanosPerMilli);
  clock.note_continue();
  let_raw_time_pass(kNanosPerMilli);
  EXPECT_GE(clock.now_ns() - going, kNanosPerMilli);
}

// A sleep on a clock that stands still does not spin: it sleeps the time left, again and again,
// and ends once the clock has gone on to the deadline.
TEST(MonotonicClock, ASleepWhileStoppedEndsOnlyOnceTheClockHasGoneOnToTheDeadline) {
  MonotonicClock clock;
  clock.note_stop();
  const std::int64_t deadline = clock.now_ns() + 5 * kNanosPerMilli;
  std::atomic<bool> woke{false};
  std::thread sleeper([&] {
    clock.sleep_plainly_until(deadline);
    woke = true;
  });
  let_raw_time_pass(20 * kNanosPerMilli);
  EXPECT_LT(clock.now_ns(), deadline);
  EXPECT_FALSE(woke);
  clock.note_continue();
  sleeper.join();
  EXPECT_GE(clock.now_ns(), deadline);
}

}  // namespace
}  // namespace zorb::host
