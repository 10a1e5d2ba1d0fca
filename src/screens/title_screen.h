#pragma once

#include <cstdint>

#include "console/console.h"
#include "ports/clock.h"

namespace zorb {

// How long each pass of colours stands before the keyboard is polled; much faster comes close
// to a strobe.
inline constexpr std::int64_t kTitlePassPause = 100 * kNanosPerMilli;

// The title and instructions on a 40-column screen, every line recoloured at random pass after
// pass until a key is pressed at the end of a pass. Takes that one key and leaves the screen
// 80 columns wide.
void run_title_screen(Console& console);

}  // namespace zorb
