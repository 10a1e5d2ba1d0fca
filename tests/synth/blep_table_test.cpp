#include "synth/blep_table.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

const BlepTable& table() {
  static const BlepTable blep(0.41, 9.5);
  return blep;
}

TEST(BlepTable, TheStepRunsFromZeroToOneAndIsHalfWayAtItsEdge) {
  EXPECT_EQ(table().step(-8.0), 0.0);
  EXPECT_EQ(table().step(8.0), 1.0);
  EXPECT_NEAR(table().step(0.0), 0.5, 1e-12);
  for (double x : {0.3, 1.0, 2.7, 5.5, 7.9}) {
    EXPECT_NEAR(table().step(x) + table().step(-x), 1.0, 1e-9) << x;
  }
}

// An edge that moves across a sample boundary changes the output continuously: nothing jumps
// where one phase row of the table ends and the next tap's begins.
TEST(BlepTable, ResidualsAreContinuousAcrossASampleBoundary) {
  const BlepTable::Residuals late = table().residuals(1.0 - 1e-9);
  const BlepTable::Residuals early = table().residuals(0.0);
  // `late` is nearly one sample further ahead: its tap k is `early`'s tap k + 1, except that the
  // ideal step has moved by one sample between them.
  for (std::size_t k = 0; k + 1 < late.size(); ++k) {
    const double ideal_moved = k + 1 == late.size() / 2 ? 1.0 : 0.0;
    EXPECT_NEAR(late[k], early[k + 1] + ideal_moved, 1e-6) << k;
  }
}

TEST(BlepTable, ResidualsAreTheBandLimitedStepLessTheIdealOne) {
  for (double before : {0.0, 0.25, 0.618, 0.999}) {
    const BlepTable::Residuals r = table().residuals(before);
    for (std::size_t k = 0; k < r.size(); ++k) {
      const double x = static_cast<double>(k) - BlepTable::kTaps / 2.0 + before;
      const double ideal = x >= 0 ? 1.0 : 0.0;
      EXPECT_NEAR(r[k], table().step(x) - ideal, 1e-12) << before << " " << k;
    }
  }
}

}  // namespace
}  // namespace zorb::host
