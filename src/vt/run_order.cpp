/*
 * Finds a low-cost order for visiting items from a table of starting costs and a flattened n by n
 * table of step costs. Small inputs go through a subset search whose tables are then walked
 * backwards to recover the order, while larger ones are built up item by item without looking
 * ahead.
 */
#include "vt/run_order.h"

#include <cstddef>
#include <limits>

namespace zorb::host {

namespace {

// Marks a state not reached yet. Real totals must stay below it, since a greedy pass that finds
// nothing cheaper has no item to take.
constexpr int kNever = std::numeric_limits<int>::max() / 2;

std::vector<int> greedy_order(const std::vector<int>& start, const std::vector<int>& step) {
  const int n = static_cast<int>(start.size());
  std::vector<int> order;
  std::vector<bool> taken(static_cast<std::size_t>(n), false);
  for (int at = -1; static_cast<int>(order.size()) < n;) {
    int best = -1;
    int best_cost = kNever;
    for (int j = 0; j < n; ++j) {
      if (taken[static_cast<std::size_t>(j)]) continue;
      const int cost =
          at < 0 ? start[static_cast<std::size_t>(j)] : step[static_cast<std::size_t>(at * n + j)];
      // The strict comparison gives ties to the lowest index.
      if (cost < best_cost) {
        best = j;
        best_cost = cost;
      }
    }
    taken[static_cast<std::size_t>(best)] = true;
    order.push_back(best);
    at = best;
  }
  return order;
}

// The cheapest full path, read back from where it ends.
std::vector<int> path_back(const std::vector<int>& cost, const std::vector<int>& came_from, int n) {
  const int full = (1 << n) - 1;
  const auto at = [n](int mask, int j) { return static_cast<std::size_t>(mask * n + j); };
  int last = 0;
  for (int j = 1; j < n; ++j) {
    if (cost[at(full, j)] < cost[at(full, last)]) last = j;
  }
  std::vector<int> order(static_cast<std::size_t>(n));
  for (int mask = full, k = n - 1; k >= 0; --k) {
    order[static_cast<std::size_t>(k)] = last;
    // Read before the bit is cleared, because came_from is indexed by the set that still contains
    // last.
    const int previous = came_from[at(mask, last)];
    mask &= ~(1 << last);
    last = previous;
  }
  return order;
}

// Held-Karp over subsets: cost[mask * n + j] is the cheapest way to visit `mask`, ending at j.
std::vector<int> exact_order(const std::vector<int>& start, const std::vector<int>& step) {
  const int n = static_cast<int>(start.size());
  const int full = (1 << n) - 1;
  const auto at = [n](int mask, int j) { return static_cast<std::size_t>(mask * n + j); };
  std::vector<int> cost(static_cast<std::size_t>((full + 1) * n), kNever);
  std::vector<int> came_from(cost.size(), -1);
  for (int j = 0; j < n; ++j) cost[at(1 << j, j)] = start[static_cast<std::size_t>(j)];
  // Adding an item always gives a larger mask (1 becomes 5 when item 2 joins), so ascending order
  // finishes each state before extending it.
  for (int mask = 1; mask <= full; ++mask) {
    for (int i = 0; i < n; ++i) {
      if ((mask & (1 << i)) == 0 || cost[at(mask, i)] == kNever) continue;
      for (int j = 0; j < n; ++j) {
        if ((mask & (1 << j)) != 0) continue;
        const int next = mask | (1 << j);
        // With start {1, 2} and step {0, 9, 1, 0}, ending at item 1 costs 1 + 9 = 10 and ending at
        // item 0 costs 2 + 1 = 3, so the result is {1, 0}; greedy would begin with item 0 and pay
        // 10.
        const int total = cost[at(mask, i)] + step[static_cast<std::size_t>(i * n + j)];
        if (total < cost[at(next, j)]) {
          cost[at(next, j)] = total;
          came_from[at(next, j)] = i;
        }
      }
    }
  }
  return path_back(cost, came_from, n);
}

}  // namespace

std::vector<int> cheapest_order(const std::vector<int>& start, const std::vector<int>& step) {
  if (start.empty()) return {};
  // The exact tables hold n * 2^n entries, 10240 each for ten items, and more than double with
  // each further item.
  if (static_cast<int>(start.size()) <= kExactOrderLimit) return exact_order(start, step);
  return greedy_order(start, step);
}

}  // namespace zorb::host
