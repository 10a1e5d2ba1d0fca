/*
 * Checks the button latches on their own, with times passed in as plain numbers. The order of
 * calls matters: start_sampling() comes first, then press() or sample() may set a latch, and
 * take() reads and clears it.
 */
#include "console/button_latches.h"

#include <gtest/gtest.h>

#include "ports/clock.h"
#include "support/param_names.h"

namespace zorb {
namespace {

struct TickCase {
  std::int64_t elapsed_ns;
  std::int64_t ticks;
};

class TicksIn : public ::testing::TestWithParam<TickCase> {};

// The ten-day row is there for size: 864,000 s in nanoseconds times 1,193,182 is about 1.03e21,
// far over the 9.2e18 that a signed 64-bit number holds.
TEST_P(TicksIn, CountsWholeClockTicksExactly) {
  EXPECT_EQ(ButtonLatches::ticks_in(GetParam().elapsed_ns), GetParam().ticks);
}

// One tick is 65,536 / 1,193,182 s = 54,925,401.15 ns.
INSTANTIATE_TEST_SUITE_P(ButtonLatches, TicksIn,
                         ::testing::Values(TickCase{0, 0}, TickCase{-5, 0}, TickCase{54'925'401, 0},
                                           TickCase{54'925'402, 1}, TickCase{1'000'000'000, 18},
                                           TickCase{3600 * kNanosPerSecond, 65'543},
                                           TickCase{864'000 * kNanosPerSecond, 15'730'426}),
                         [](const auto& instance) {
                           return testing::number_name(instance.param.elapsed_ns) + "Ns";
                         });

TEST(ButtonLatches, PressesBeforeSamplingStartsAreDropped) {
  ButtonLatches latches;
  latches.press(2);
  latches.start_sampling(0);
  // Button 0 is down in the mask, but no tick has passed since time 0.
  latches.sample(0, 0b0001);
  EXPECT_FALSE(latches.take(0)) << "held, it latches at the first tick";
  EXPECT_FALSE(latches.take(2));
}

TEST(ButtonLatches, TakeClearsTheLatch) {
  ButtonLatches latches;
  latches.start_sampling(0);
  latches.press(3);
  EXPECT_TRUE(latches.take(3));
  EXPECT_FALSE(latches.take(3));
}

}  // namespace
}  // namespace zorb
