#pragma once

#include <cstdint>

namespace zorb {

// The program's one source of chance: a 24-bit linear congruential generator that starts from
// the same state in every run and is never re-seeded.
class RandomSource {
 public:
  static constexpr std::uint32_t kInitialState = 327'680;

  explicit RandomSource(std::uint32_t state = kInitialState) : state_(state & kMask) {}

  // Advances once; the new state over 2^24, exact in single precision, never 1.
  float random_unit();
  // One draw: floor(r * n + 1), from 1 to n for n >= 1; random_int(0) is 1.
  std::int16_t random_int(std::int16_t n);

  std::uint32_t state() const { return state_; }

 private:
  static constexpr std::uint32_t kMask = 0xFF'FFFF;
  std::uint32_t state_;
};

}  // namespace zorb
