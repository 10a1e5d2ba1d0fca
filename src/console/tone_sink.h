#pragma once

#include <cstdint>

namespace zorb {

// Where the sound engine sends the speaker's changes as it makes them: from the clock time
// `at_ns` on (the exact time of the engine tick that made the change, on the injected clock), the
// speaker sounds a square wave of `period_clocks` periods of the 1,193,182 Hz timer clock, or is
// silent when it is 0. Called by the engine under its lock, in time order; must not block.
class ToneSink {
 public:
  virtual ~ToneSink() = default;
  virtual void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) = 0;
};

class NullToneSink final : public ToneSink {
 public:
  void speaker_change(std::int64_t, std::uint32_t) override {}
};

}  // namespace zorb
