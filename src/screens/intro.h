#pragma once

#include <cstdint>
#include <vector>

#include "console/console.h"
#include "ports/clock.h"

namespace zorb {

// How long each step of the colour band stands before it moves on one column.
inline constexpr std::int64_t kIntroStepPause = 60 * kNanosPerMilli;

// One write of the colour band: letter `entry` (1-based) at `column`, in `colour` on black.
struct BandWrite {
  int column;
  int colour;
  int entry;
  friend bool operator==(const BandWrite&, const BandWrite&) = default;
};

// The band's writes at step p (1-based) on one row, in the order they are made: the erasing
// tail first, the leading blue last. Letters before the first are skipped.
std::vector<BandWrite> band_writes(int step);

// The opening animation on a 40-column screen: three texts swept by the band, then ten coloured
// clears with a rising tone and a fixed one each. Reads no key and draws no random number.
void run_intro(Console& console);

}  // namespace zorb
