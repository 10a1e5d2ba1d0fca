#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <ostream>
#include <vector>

#include "ports/tone_sink.h"

namespace zorb::testing {

struct SpeakerChange {
  std::int64_t at_ns;
  std::uint32_t period_clocks;
  friend bool operator==(const SpeakerChange&, const SpeakerChange&) = default;
  friend std::ostream& operator<<(std::ostream& out, const SpeakerChange& change) {
    return out << "{" << change.at_ns << " ns, period " << change.period_clocks << "}";
  }
};

// A speaker that keeps the time line it is given as it will sound: a change at the same time as
// the one before replaces it, and a silence from a time on takes back what was given for that
// time or later. A change out of the order the sink is promised (time order; after a silence,
// only later times) fails the test. Single-threaded use only.
class RecordingToneSink final : public ToneSink {
 public:
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override {
    EXPECT_TRUE(at_ns > last_ns_ || (at_ns == last_ns_ && !after_silence_))
        << "a change at " << at_ns << " ns after one at " << last_ns_ << " ns";
    last_ns_ = at_ns;
    after_silence_ = false;
    if (!changes.empty() && changes.back().at_ns == at_ns) changes.pop_back();
    changes.push_back(SpeakerChange{at_ns, period_clocks});
  }
  void silence_from(std::int64_t at_ns) override {
    last_ns_ = at_ns;
    after_silence_ = true;
    while (!changes.empty() && changes.back().at_ns >= at_ns) changes.pop_back();
    changes.push_back(SpeakerChange{at_ns, 0});
  }
  void changes_done() override { handed_on_at.push_back(changes.size()); }
  std::vector<SpeakerChange> changes;
  std::vector<std::size_t> handed_on_at;  // how many changes there were at each changes_done()

 private:
  std::int64_t last_ns_ = std::numeric_limits<std::int64_t>::min();
  bool after_silence_ = false;
};

}  // namespace zorb::testing
