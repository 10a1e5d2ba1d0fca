#include "console/random.h"

#include <cmath>

namespace zorb {

namespace {
constexpr std::uint64_t kMultiplier = 16'598'013;
constexpr std::uint64_t kIncrement = 12'820'163;
constexpr float kModulus = 16'777'216.0F;
}  // namespace

float RandomSource::random_unit() {
  state_ = static_cast<std::uint32_t>((state_ * kMultiplier + kIncrement) & kMask);
  return static_cast<float>(state_) / kModulus;
}

std::int16_t RandomSource::random_int(std::int16_t n) {
  // The double product of a 24-bit fraction and a 16-bit number is exact.
  const double x = static_cast<double>(random_unit()) * n + 1.0;
  return static_cast<std::int16_t>(std::floor(x));
}

}  // namespace zorb
