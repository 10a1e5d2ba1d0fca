#pragma once

#include <algorithm>
#include <cstdint>

#include "ports/clock.h"

namespace zorb::host {

// Where the clock's time line falls in a run of audio samples: sample `base_sample` plays what
// happened at `base_ns`, and every sample after it 1 / rate later. Exact in integers.
struct SampleClock {
  std::uint32_t rate = 48'000;
  std::int64_t base_ns = 0;
  std::int64_t base_sample = 0;

  // The sample nearest to `at_ns`.
  std::int64_t sample_of(std::int64_t at_ns) const {
    // Far enough for any real schedule, near enough that the arithmetic cannot overflow.
    constexpr std::int64_t kMaxOffsetNs = 1000 * kNanosPerSecond;
    const std::int64_t offset_ns = std::clamp(at_ns - base_ns, -kMaxOffsetNs, kMaxOffsetNs);
    return base_sample + floor_div(offset_ns * rate + kNanosPerSecond / 2, kNanosPerSecond);
  }
  std::int64_t time_of(std::int64_t sample) const {
    return base_ns + floor_div((sample - base_sample) * kNanosPerSecond, rate);
  }

  static std::int64_t floor_div(std::int64_t a, std::int64_t b) {
    const std::int64_t q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
  }
};

}  // namespace zorb::host
