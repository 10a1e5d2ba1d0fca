/*
 * Finds a generator state by trial: each candidate seeds a fresh RandomSource and is dropped at
 * its first draw out of range. The search runs upwards from 0, so the same script gives the same
 * state each time.
 */
#include "support/random_script.h"

#include <gtest/gtest.h>

namespace zorb::testing {

namespace {

constexpr std::uint32_t kStates = 1U << 24;

bool gives(std::uint32_t state, const std::vector<Draw>& draws) {
  RandomSource random(state);
  for (const Draw& d : draws) {
    const std::int16_t value = random.random_int(d.n);
    if (value < d.low || value > d.high) return false;
  }
  return true;
}

}  // namespace

std::uint32_t state_giving(const std::vector<Draw>& draws) {
  for (std::uint32_t state = 0; state < kStates; ++state) {
    if (gives(state, draws)) return state;
  }
  ADD_FAILURE() << "no generator state gives these draws";
  return 0;
}

std::uint32_t state_after(std::uint32_t state, const std::vector<std::int16_t>& ns) {
  RandomSource random(state);
  // The values are dropped; only the steps they make the generator take matter.
  for (const std::int16_t n : ns) random.random_int(n);
  return random.state();
}

}  // namespace zorb::testing
