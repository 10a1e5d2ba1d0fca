/*
 * Pins a number generator to exact values. One draw moves a 24-bit state on by s = a * s + c (mod
 * 2^24); random_unit gives the new state as a fraction, and random_int scales that fraction to a
 * whole number from 1 to n. An extra or missing step would shift the values that follow.
 */
#include "console/random.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorb {
namespace {

TEST(RandomSource, FirstStatesAfterStartUp) {
  RandomSource random;
  std::vector<std::uint32_t> states;
  for (int i = 0; i < 5; ++i) {
    random.random_unit();
    states.push_back(random.state());
  }
  EXPECT_EQ(states,
            (std::vector<std::uint32_t>{11'837'123, 8'949'370, 9'722'709, 4'858'052, 5'065'847}));
}

TEST(RandomSource, FirstFractionIsTheStateOverTwoToThe24) {
  RandomSource random;
  EXPECT_EQ(random.random_unit(), 11'837'123.0F / 16'777'216.0F);
}

// The second state, 8,949,370, is 0.5334 of 2^24; times 15 that is 8.001, cut to 8, and adding 1
// gives the second colour, 9.
TEST(RandomSource, FirstFourteenColoursOfTheTitleScreen) {
  RandomSource random;
  std::vector<int> colours;
  colours.reserve(14);
  for (int i = 0; i < 14; ++i) colours.push_back(random.random_int(15));
  EXPECT_EQ(colours, (std::vector<int>{11, 9, 9, 5, 5, 12, 1, 12, 13, 11, 1, 7, 13, 12}));
}

TEST(RandomSource, StepsFromTheEndsOfTheStateRange) {
  RandomSource from_zero(0);
  from_zero.random_unit();
  EXPECT_EQ(from_zero.state(), 12'820'163U);
  RandomSource from_top(16'777'215);
  from_top.random_unit();
  EXPECT_EQ(from_top.state(), 12'999'366U);
}

// The state just before 16,777,215 gives the largest fraction.
constexpr std::uint32_t kBeforeTopState = [] {
  // Solve a * s + c = 2^24 - 1 (mod 2^24) by stepping the inverse map once.
  // a^-1 mod 2^24 for a = 16,598,013.
  std::uint64_t inverse = 1;
  // Newton's step doubles the number of correct low bits in the inverse of an odd number. Unsigned
  // wrap-around does no harm, because 2^24 divides 2^64.
  for (int i = 0; i < 24; ++i) inverse = inverse * (2 - 16'598'013ULL * inverse) & 0xFFFFFF;
  return static_cast<std::uint32_t>(((16'777'215ULL - 12'820'163ULL + (1ULL << 24)) * inverse) &
                                    0xFFFFFF);
}();

TEST(RandomSource, LargestFractionNeverGivesNPlusOne) {
  RandomSource for_100(kBeforeTopState);
  EXPECT_EQ(for_100.random_int(100), 100);
  EXPECT_EQ(for_100.state(), 16'777'215U);
  RandomSource for_15(kBeforeTopState);
  EXPECT_EQ(for_15.random_int(15), 15);
}

TEST(RandomSource, SmallAndNegativeRanges) {
  RandomSource random;
  for (int i = 0; i < 1000; ++i) {
    const std::uint32_t before = random.state();
    EXPECT_EQ(random.random_int(1), 1);
    EXPECT_NE(random.state(), before) << "every draw consumes a step";
    EXPECT_EQ(random.random_int(0), 1);
    // The product lies above -5 and is at most 0, so rounding down gives -5 to 0 and adding 1
    // gives -4 to 1.
    const int negative = random.random_int(-5);
    EXPECT_GE(negative, -4);
    EXPECT_LE(negative, 1);
  }
}

TEST(RandomSource, FullPeriodReturnsToTheInitialState) {
  RandomSource random;
  for (std::uint32_t i = 0; i < (1U << 24); ++i) random.random_unit();
  EXPECT_EQ(random.state(), RandomSource::kInitialState);
}

}  // namespace
}  // namespace zorb
