#pragma once

#include <vector>

namespace zorb::host {

// Beyond this many items the order is found greedily rather than exactly.
inline constexpr int kExactOrderLimit = 10;

// The order of visiting n items that costs least in total, where start[j] is the cost of
// beginning with item j and step[i * n + j] the cost of going from item i to item j. Exact for
// up to kExactOrderLimit items; beyond, each step takes the cheapest next item.
std::vector<int> cheapest_order(const std::vector<int>& start, const std::vector<int>& step);

}  // namespace zorb::host
