#pragma once

#include <chrono>
#include <cstdint>

namespace zorb::testing {

// Now on the steady clock, in nanoseconds: the time line on which the recordings place what
// they heard and the tests note what they saw.
inline std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

}  // namespace zorb::testing
