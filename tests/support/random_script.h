#pragma once

#include <cstdint>
#include <vector>

#include "console/random.h"

namespace zorb::testing {

// One expected draw: random_int(n) giving a value from low to high.
struct Draw {
  std::int16_t n;
  std::int16_t low;
  std::int16_t high;
};

// random_int(n) giving exactly `value`.
constexpr Draw draw(std::int16_t n, std::int16_t value) {
  return Draw{n, value, value};
}
// random_int(n) giving anything from low to high.
constexpr Draw draw_in(std::int16_t n, std::int16_t low, std::int16_t high) {
  return Draw{n, low, high};
}

// The first generator state from which the draws come out as scripted, in order. Lets a scenario
// say which numbers chance deals it instead of naming a magic state. Fails the test if none.
std::uint32_t state_giving(const std::vector<Draw>& draws);

// The state after the given draws from `state`: where a scenario must leave the generator when it
// draws exactly those numbers.
std::uint32_t state_after(std::uint32_t state, const std::vector<std::int16_t>& ns);

}  // namespace zorb::testing
