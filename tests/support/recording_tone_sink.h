#pragma once

#include <cstdint>
#include <ostream>
#include <vector>

#include "console/tone_sink.h"

namespace zorb::testing {

struct SpeakerChange {
  std::int64_t at_ns;
  std::uint32_t period_clocks;
  friend bool operator==(const SpeakerChange&, const SpeakerChange&) = default;
  friend std::ostream& operator<<(std::ostream& out, const SpeakerChange& change) {
    return out << "{" << change.at_ns << " ns, period " << change.period_clocks << "}";
  }
};

// A speaker that keeps every change it is given, in order. Single-threaded use only.
class RecordingToneSink final : public ToneSink {
 public:
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override {
    changes.push_back(SpeakerChange{at_ns, period_clocks});
  }
  std::vector<SpeakerChange> changes;
};

}  // namespace zorb::testing
