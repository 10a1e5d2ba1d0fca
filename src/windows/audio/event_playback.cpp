/*
 * Keeps a device stream filled while something sounds: on_changes() starts it, on_period() refills
 * it and stops it after a quiet spell, and both write through top_up(). A false result means that
 * a call on the endpoint failed.
 */
#include "windows/audio/event_playback.h"

#include <algorithm>

namespace zorb::windows {

EventPlayback::EventPlayback(AudioEndpoint& endpoint, host::ToneRenderer& renderer,
                             host::ToneInbox& inbox, const Clock& clock)
    : endpoint_(endpoint),
      renderer_(renderer),
      inbox_(inbox),
      clock_(clock),
      ahead_frames_(std::min(endpoint.buffer_frames(), kPeriodsAhead * endpoint.period_frames())) {}

// The first samples go in before the stream starts, so that it has them the moment it plays.
bool EventPlayback::on_changes() {
  if (running_ || inbox_.empty()) return true;
  renderer_.prepare_for_started_stream(endpoint_.period_frames());
  if (!top_up() || !endpoint_.start()) return false;
  running_ = true;
  return true;
}

bool EventPlayback::on_period() {
  if (!running_) return true;
  if (!top_up()) return false;
  // Quiet time counts from the renderer's mark, so a stream quiet for 150 ms runs on and one quiet
  // for 200 ms stops.
  if (clock_.now_ns() - renderer_.quiet_since_ns() < kQuietStopNs) return true;
  running_ = false;
  return endpoint_.stop();
}

bool EventPlayback::top_up() {
  std::uint32_t queued = 0;
  if (!endpoint_.queued(queued)) return false;
  // With periods of 480 and a limit of 1056, an empty stream gets 480, 480 and then 96 samples.
  while (queued < ahead_frames_) {
    const std::uint32_t frames = std::min(endpoint_.period_frames(), ahead_frames_ - queued);
    const std::span<float> room = endpoint_.room(frames);
    if (room.empty()) return false;
    renderer_.render(room);
    if (!endpoint_.commit(frames)) return false;
    queued += frames;
  }
  return true;
}

}  // namespace zorb::windows
