/*
 * Checks cheapest_order(), which arranges items so that the cost of starting at the first plus the
 * steps between neighbours is small. One test compares a small case with its known best order, the
 * other checks at several sizes that the result is a permutation.
 */
#include "vt/run_order.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace zorb::host {
namespace {

// step is an n by n table stored row by row, the row being the item left and the column the item
// reached. order must not be empty.
int total(const std::vector<int>& order, const std::vector<int>& start,
          const std::vector<int>& step) {
  const auto n = start.size();
  int sum = start[static_cast<std::size_t>(order[0])];
  for (std::size_t k = 1; k < order.size(); ++k) {
    sum += step[static_cast<std::size_t>(order[k - 1]) * n + static_cast<std::size_t>(order[k])];
  }
  return sum;
}

TEST(RunOrder, FindsTheCheapestPathWhereTheNearestStepMisleads) {
  // Item 1 is the cheapest to begin with, but every step away from it is dear.
  const std::vector<int> start = {2, 1, 3};
  const std::vector<int> step = {
      0,  1, 1,   // from 0
      10, 0, 10,  // from 1
      1,  1, 0,   // from 2
  };
  // 0, 2, 1 costs 2 + 1 + 1 = 4. Beginning with item 1 costs 1 + 10 + 1 = 12.
  const std::vector<int> order = cheapest_order(start, step);
  EXPECT_EQ(order, (std::vector<int>{0, 2, 1}));
  EXPECT_EQ(total(order, start, step), 4);
}

TEST(RunOrder, VisitsEveryItemOnceAtAnySize) {
  // Sizes on both sides of kExactOrderLimit, and none at all. Only completeness is checked here,
  // not the cost.
  for (const int n : {0, 1, 4, kExactOrderLimit, kExactOrderLimit + 5}) {
    const auto size = static_cast<std::size_t>(n);
    std::vector<int> start(size, 3);
    std::vector<int> step(size * size);
    for (std::size_t i = 0; i < step.size(); ++i) step[i] = static_cast<int>((i * 7919) % 23);
    std::vector<int> order = cheapest_order(start, step);
    // Sorted, a permutation is exactly 0 to n - 1, so a missing or repeated item shows up.
    std::sort(order.begin(), order.end());
    std::vector<int> all(size);
    for (std::size_t i = 0; i < size; ++i) all[i] = static_cast<int>(i);
    EXPECT_EQ(order, all) << n << " items";
  }
}

}  // namespace
}  // namespace zorb::host
