#include "game/play_loop.h"

namespace zorb {

namespace {

// Returns the start of the next frame on the frames' time line: a frame that began early for a
// key keeps the start it would have had.
std::int64_t pace_frame(Console& console, std::int64_t frame_start) {
  const std::int64_t deadline = frame_start + kFramePeriod;
  const std::int64_t now = console.clock.now_ns();
  if (now >= deadline) {
    console.screen.refresh_before(now);  // no wait: the next frame's picture may take its place
    return now;
  }
  // A frame that began early for a key waits until it was due before a key may start the next:
  // play never runs more than one frame ahead of its time line.
  if (now < frame_start) pause_until(console, frame_start);
  pause_until_input(console, deadline);
  const std::int64_t woke = console.clock.now_ns();
  return woke - deadline <= kFrameLateness ? deadline : woke;
}

}  // namespace

FrameOutcome run_frames(Console& console, GameState& game) {
  std::int64_t frame_start = console.clock.now_ns();
  for (;;) {
    const FrameOutcome outcome = run_frame(console, game);
    if (outcome != FrameOutcome::Continue) return outcome;
    frame_start = pace_frame(console, frame_start);
  }
}

}  // namespace zorb
