// The tone sink port: where the speaker's time line goes to be heard.
#pragma once

#include <cstdint>

namespace zorb {

// Where the sound engine sends the speaker's time line, ahead of time: an entry queued while the
// engine runs starts when the entries before it end, so its change is given as soon as it is
// queued, together with the silence that follows the last entry. From the clock time `at_ns` on
// (the exact time of the engine tick, on the injected clock) the speaker sounds a square wave of
// `period_clocks` periods of the 1,193,182 Hz timer clock, or is silent when it is 0.
//
// Changes come in time order. One at the same time as the change before replaces it (the silence
// after the last entry gives way to an entry queued behind it). Only a stop of all sound takes
// back what was given: silence_from() makes the speaker silent from `at_ns` on and voids every
// change given for `at_ns` or later; changes after it come later than `at_ns`.
//
// changes_done() follows the changes of one call of the game (a music text queued, a tone, a
// stop) before the game waits or goes on: a sink that hands the time line on in pieces hands on
// what came since the last one, whole.
//
// Called by the engine under its lock; must not block.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  virtual void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) = 0;
  virtual void silence_from(std::int64_t at_ns) = 0;
  virtual void changes_done() {}
};

}  // namespace zorb
