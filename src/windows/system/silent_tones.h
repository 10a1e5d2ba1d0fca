#pragma once

#include "ports/tone_sink.h"

namespace zorb::windows {

// Where the speaker's time line goes until the Windows program has a sound output: nowhere, so
// the game plays silently and keeps its pace, as on a machine without a sound device.
class SilentTones final : public ToneSink {
 public:
  void speaker_change(std::int64_t, std::uint32_t) override {}
  void silence_from(std::int64_t) override {}
};

}  // namespace zorb::windows
