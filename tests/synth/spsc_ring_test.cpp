/*
 * Checks a fixed-capacity queue first on one thread, for order, refusal when full and room after a
 * pop, then between two running threads, where one only pushes and the other reads front() before
 * it pops.
 */
#include "synth/spsc_ring.h"

#include <gtest/gtest.h>

#include <thread>

namespace zorb::host {
namespace {

TEST(SpscRing, KeepsOrderAndRefusesAPushWhenFull) {
  SpscRing<int, 4> ring;
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(ring.push(i));
  EXPECT_FALSE(ring.push(99));
  ASSERT_NE(ring.front(), nullptr);
  EXPECT_EQ(*ring.front(), 0);
  ring.pop();
  EXPECT_TRUE(ring.push(4));
  for (int want = 1; want <= 4; ++want) {
    ASSERT_NE(ring.front(), nullptr);
    EXPECT_EQ(*ring.front(), want);
    ring.pop();
  }
  EXPECT_TRUE(ring.empty());
}

TEST(SpscRing, PassesEveryValueInOrderBetweenTwoThreads) {
  constexpr int kCount = 200'000;
  SpscRing<int, 64> ring;
  std::thread producer([&] {
    for (int i = 0; i < kCount; ++i) {
      while (!ring.push(i)) std::this_thread::yield();
    }
  });
  int expected = 0;
  // Counted, not asserted: leaving the loop early would destroy a joinable thread and end the
  // process.
  int out_of_order = 0;
  while (expected < kCount) {
    if (const int* value = ring.front()) {
      if (*value != expected) ++out_of_order;
      ring.pop();
      ++expected;
    } else {
      std::this_thread::yield();
    }
  }
  producer.join();
  EXPECT_EQ(out_of_order, 0);
  EXPECT_TRUE(ring.empty());
}

}  // namespace
}  // namespace zorb::host
