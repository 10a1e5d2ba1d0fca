/*
 * Feeds a ToneSchedule changes in time order and reads the queue back from its front, to check
 * replacement at equal times, truncation by silence_from() and behaviour at capacity.
 */
#include "synth/tone_schedule.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorb::host {
namespace {

using Change = ToneSchedule::Change;

// Empties the schedule as it reads it.
std::vector<std::pair<std::int64_t, std::uint32_t>> drain(ToneSchedule& schedule) {
  std::vector<std::pair<std::int64_t, std::uint32_t>> out;
  for (; !schedule.empty(); schedule.pop_front()) {
    out.emplace_back(schedule.front().at_ns, schedule.front().period_clocks);
  }
  return out;
}

TEST(ToneSchedule, AChangeAtTheTimeOfTheLastReplacesIt) {
  ToneSchedule schedule;
  schedule.add(Change{10, 2711});
  schedule.add(Change{20, 0});     // the silence after the last note ...
  schedule.add(Change{20, 1491});  // ... gives way to a note queued behind it
  schedule.add(Change{30, 0});
  EXPECT_EQ(drain(schedule),
            (std::vector<std::pair<std::int64_t, std::uint32_t>>{{10, 2711}, {20, 1491}, {30, 0}}));
}

TEST(ToneSchedule, SilenceTakesBackEverythingFromItsTimeOn) {
  ToneSchedule schedule;
  for (std::int64_t t = 10; t <= 50; t += 10)
    schedule.add(Change{t, 1000 + static_cast<std::uint32_t>(t)});
  // Drops 30, 40 and 50 and puts a silence at 30, after which later changes are taken again.
  schedule.silence_from(30);
  schedule.add(Change{35, 2711});
  EXPECT_EQ(drain(schedule), (std::vector<std::pair<std::int64_t, std::uint32_t>>{
                                 {10, 1010}, {20, 1020}, {30, 0}, {35, 2711}}));
}

TEST(ToneSchedule, HoldsItsCapacityAcrossTheEndOfItsStore) {
  ToneSchedule schedule;
  for (int round = 0; round < 3; ++round) {
    for (std::size_t i = 0; i < ToneSchedule::kCapacity; ++i) {
      EXPECT_TRUE(schedule.add(Change{static_cast<std::int64_t>(i), 7}));
    }
    EXPECT_FALSE(schedule.add(Change{1'000'000, 7}));
    // The silence needs a slot of its own, and nothing lies at or after this time to make one.
    EXPECT_FALSE(schedule.silence_from(1'000'000));
    EXPECT_TRUE(schedule.silence_from(5));  // drops all but five: room again
    // Changes 0 to 4 stay and the silence at 5 is the sixth; three pops then bring 3 to the front.
    EXPECT_EQ(schedule.size(), 6U);
    for (int i = 0; i < 3; ++i) schedule.pop_front();
    EXPECT_EQ(schedule.front().at_ns, 3);
    schedule.clear();
    EXPECT_TRUE(schedule.empty());
  }
}

}  // namespace
}  // namespace zorb::host
