// The wait loop on events and a clock of the test's own: what it blocks for, and when it wakes.
#include "frame/wait_loop.h"

#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "support/manual_clock.h"

namespace zorb {
namespace {

constexpr std::int64_t kMs = kNanosPerMilli;

// Events that come at set times: blocking moves the clock on to the deadline or to the next
// event, whichever is first, and the next look takes the event in. Every block is noted.
class ScriptedEvents final : public EventHooks {
 public:
  explicit ScriptedEvents(testing::ManualClock& clock) : clock_(clock) {}

  void pump() override {
    while (!coming_.empty() && coming_.front() <= clock_.now_ns()) {
      coming_.pop_front();
      ++taken;
    }
  }
  void block_until(std::int64_t deadline_ns) override {
    blocks.push_back(deadline_ns);
    std::int64_t wake_ns = deadline_ns;
    if (!coming_.empty()) wake_ns = std::min(wake_ns, coming_.front());
    if (early_wake_ns > 0) wake_ns = std::min(wake_ns, clock_.now_ns() + early_wake_ns);
    clock_.set(wake_ns);
  }

  void come_at(std::int64_t at_ns) { coming_.push_back(at_ns); }

  std::vector<std::int64_t> blocks;  // the deadlines blocked for, in order
  int taken = 0;                     // events taken in
  std::int64_t early_wake_ns = 0;    // when set, every block returns this soon, event or not

 private:
  testing::ManualClock& clock_;
  std::deque<std::int64_t> coming_;
};

// A blink: a change of phase every period from time 0, noted when it is done.
class Blink final : public TimedWork {
 public:
  explicit Blink(std::int64_t period_ns) : period_ns_(period_ns) {}
  void tick(std::int64_t now_ns) override {
    while (next_ns_ <= now_ns) {
      changes.push_back(now_ns);
      next_ns_ += period_ns_;
    }
  }
  std::int64_t next_due_ns() const override { return next_ns_; }

  std::vector<std::int64_t> changes;  // when each phase change was done

 private:
  std::int64_t period_ns_;
  std::int64_t next_ns_ = period_ns_;
};

class WaitLoopTest : public ::testing::Test {
 protected:
  testing::ManualClock clock_;
  ScriptedEvents events_{clock_};
  WaitLoop loop_{clock_, events_};
};

TEST_F(WaitLoopTest, AWaitWithNothingToDoBlocksOnceUntilItsDeadline) {
  loop_.wait_until(100 * kMs);
  EXPECT_EQ(events_.blocks, (std::vector<std::int64_t>{100 * kMs}));
  EXPECT_EQ(clock_.now_ns(), 100 * kMs);
}

TEST_F(WaitLoopTest, AWaitWhoseDeadlineHasPassedTakesTheEventsInAndDoesNotBlock) {
  clock_.set(50 * kMs);
  events_.come_at(10 * kMs);
  loop_.wait_until(20 * kMs);
  EXPECT_EQ(events_.taken, 1);
  EXPECT_TRUE(events_.blocks.empty());
}

TEST_F(WaitLoopTest, TimedWorkIsDoneOnItsTimeAndWakesTheLoopOnlyThen) {
  Blink blink(267 * kMs);
  Blink gamepads(400 * kMs);
  loop_.add(blink);
  loop_.add(gamepads);
  loop_.wait_until(1000 * kMs);
  EXPECT_EQ(blink.changes, (std::vector<std::int64_t>{267 * kMs, 534 * kMs, 801 * kMs}));
  EXPECT_EQ(gamepads.changes, (std::vector<std::int64_t>{400 * kMs, 800 * kMs}));
  EXPECT_EQ(events_.blocks, (std::vector<std::int64_t>{267 * kMs, 400 * kMs, 534 * kMs, 800 * kMs,
                                                       801 * kMs, 1000 * kMs}));
}

TEST_F(WaitLoopTest, WithoutADeadlineOnlyAnEventThatEndsTheWaitEndsIt) {
  Blink blink(267 * kMs);
  loop_.add(blink);
  events_.come_at(100 * kMs);  // an event that does not end the wait: a key let go
  events_.come_at(300 * kMs);  // the key pressed
  loop_.wait_until(kNoDeadline, [&] { return events_.taken == 2; });
  EXPECT_EQ(clock_.now_ns(), 300 * kMs);
  EXPECT_EQ(events_.blocks, (std::vector<std::int64_t>{267 * kMs, 267 * kMs, 534 * kMs}));
  EXPECT_EQ(blink.changes, (std::vector<std::int64_t>{267 * kMs}));
}

TEST_F(WaitLoopTest, ABlockThatEndsEarlyIsFollowedByOneForTheRestAndTheWaitKeepsItsDeadline) {
  events_.early_wake_ns = 40 * kMs;  // a signal, or the front end's own limit on one block
  loop_.wait_until(100 * kMs);
  EXPECT_EQ(events_.blocks, (std::vector<std::int64_t>{100 * kMs, 100 * kMs, 100 * kMs}));
  EXPECT_EQ(clock_.now_ns(), 100 * kMs);
}

}  // namespace
}  // namespace zorb
