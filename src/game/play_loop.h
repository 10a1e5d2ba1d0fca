#pragma once

#include <cstdint>

#include "console/console.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "ports/clock.h"

namespace zorb {

// The shortest a frame may last, so that play keeps a human pace whatever the machine: a frame
// without music would otherwise take microseconds.
inline constexpr std::int64_t kFramePeriod = 25 * kNanosPerMilli;

// How late a wake-up may be and still count as on time: the next frame then starts at the deadline,
// so the small lateness of every sleep does not add up into a slower game. A later wake-up starts
// the next frame from when it came, so no frame is cut short to catch up.
inline constexpr std::int64_t kFrameLateness = 1 * kNanosPerMilli;

// Runs frames until one ends play, and returns how it ended. A frame that went on for less than
// kFramePeriod from its start waits out the rest, with the picture brought up to date first; a
// longer one, slowed by its music, waits nothing. A key pressed or let go during the wait starts
// the next frame at once, so the gunner answers an arrow without waiting the frame out; the
// frames keep their time line and never run more than one frame ahead of it.
FrameOutcome run_frames(Console& console, GameState& game);

}  // namespace zorb
