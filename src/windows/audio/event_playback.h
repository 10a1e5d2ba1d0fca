#pragma once

#include <cstdint>

#include "ports/clock.h"
#include "synth/tone_inbox.h"
#include "synth/tone_renderer.h"
#include "windows/audio/audio_endpoint.h"

namespace zorb::windows {

// The speaker on an event-driven device stream, on the thread that waits for its events: the
// stream runs while something sounds and for a short while after, and is stopped in between, so
// that an idle game neither renders nor wakes. A sound that comes while it is stopped starts it
// with the sound's first samples already written. Each period's event tops the stream up to
// kPeriodsAhead periods ahead of what is heard (what the device holds allowing), rendered a
// period at a time, so that the renderer's lead (how early a change must come to reach its
// sample) stays one period: the first sound after the stream stopped plays a period after its
// time, and a wake-up that comes late by less than the periods ahead loses nothing.
class EventPlayback {
 public:
  // How long the stream runs on after the last sound.
  static constexpr std::int64_t kQuietStopNs = 200 * kNanosPerMilli;
  static constexpr std::uint32_t kPeriodsAhead = 3;

  EventPlayback(AudioEndpoint& endpoint, host::ToneRenderer& renderer, host::ToneInbox& inbox,
                const Clock& clock);

  // The sound engine gave changes: a stopped stream starts when some are waiting.
  bool on_changes();
  // The device took a period.
  bool on_period();
  // Whether the stream runs, so that its events are to be waited for.
  bool running() const { return running_; }

 private:
  bool top_up();

  AudioEndpoint& endpoint_;
  host::ToneRenderer& renderer_;
  host::ToneInbox& inbox_;
  const Clock& clock_;
  const std::uint32_t ahead_frames_;
  bool running_ = false;
};

}  // namespace zorb::windows
