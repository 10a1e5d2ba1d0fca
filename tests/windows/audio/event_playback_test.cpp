#include "windows/audio/event_playback.h"

#include <gtest/gtest.h>

#include <ostream>
#include <vector>

#include "support/manual_clock.h"
#include "synth/synth_reference.h"
#include "windows/audio/fake_endpoint.h"

namespace zorb::windows {
namespace {

using testing::FakeEndpoint;
constexpr std::int64_t kStartNs = 10 * kNanosPerSecond;
constexpr std::int64_t kPeriodNs = 10 * kNanosPerMilli;
// One engine tick: 2048 clocks of the 1,193,182 Hz timer.
constexpr std::int64_t kTickNs = 2048 * kNanosPerSecond / 1'193'182;

std::int64_t samples_in(std::int64_t ns) {
  return (ns * FakeEndpoint::kRate + kNanosPerSecond / 2) / kNanosPerSecond;
}

class Playback : public ::testing::Test {
 protected:
  // The device's periods, each waking the playback as its event would.
  void periods(int count) {
    for (int i = 0; i < count; ++i) {
      clock_.advance(kPeriodNs);
      endpoint_.play_period();
      ASSERT_TRUE(playback_.on_period());
    }
  }
  // Five tones of seven ticks each from `start_ns`, then silence.
  void push_tune(std::int64_t start_ns) {
    for (unsigned i = 0; i < 5; ++i) inbox_.push(start_ns + 7 * i * kTickNs, 2711 - 200 * i);
    inbox_.push(start_ns + 35 * kTickNs, 0);
  }
  std::vector<host::SampleChange> tune_at(std::int64_t first_sample) const {
    std::vector<host::SampleChange> changes;
    for (unsigned i = 0; i <= 5; ++i) {
      changes.push_back({first_sample + samples_in(7 * i * kTickNs), i < 5 ? 2711 - 200 * i : 0});
    }
    return changes;
  }

  testing::ManualClock clock_{kStartNs};
  host::ToneInbox inbox_;
  host::ToneRenderer renderer_{clock_, FakeEndpoint::kRate, inbox_};
  FakeEndpoint endpoint_;
  EventPlayback playback_{endpoint_, renderer_, inbox_, clock_};
};

// Nothing waits to sound: the stream is not started, and nothing is rendered.
TEST_F(Playback, NothingStartsWhileNothingSounds) {
  ASSERT_TRUE(playback_.on_changes());
  EXPECT_FALSE(playback_.running());
  EXPECT_EQ(endpoint_.starts, 0);
  EXPECT_TRUE(endpoint_.written.empty());
}

// A tune given while the stream is stopped starts it with its periods ahead written, its first
// tone one period (the renderer's lead) after the clock time it was given for, and every tone as
// long as it was made, to the sample; each period tops the stream up again.
TEST_F(Playback, ASoundStartsTheStreamAndPlaysOnePeriodAfterItsTimeToTheSample) {
  push_tune(kStartNs);
  ASSERT_TRUE(playback_.on_changes());
  EXPECT_TRUE(playback_.running());
  EXPECT_EQ(endpoint_.starts, 1);
  EXPECT_EQ(endpoint_.written.size(), EventPlayback::kPeriodsAhead * FakeEndpoint::kPeriod);
  periods(5);
  EXPECT_EQ(endpoint_.queued_frames(), EventPlayback::kPeriodsAhead * FakeEndpoint::kPeriod);
  periods(30);
  const std::vector<float> expected = host::reference(
      FakeEndpoint::kRate, tune_at(FakeEndpoint::kPeriod), endpoint_.written.size());
  EXPECT_EQ(endpoint_.written, expected);
}

// Once the sound has been over for a while the stream stops, and the playback waits for no more
// periods; the next sound starts it again at once, placed afresh on the clock.
TEST_F(Playback, TheStreamStopsAfterTheSoundAndTheNextSoundStartsItAgainOnTime) {
  push_tune(kStartNs);
  ASSERT_TRUE(playback_.on_changes());
  const int sound_periods = static_cast<int>(35 * kTickNs / kPeriodNs) + 2;
  periods(sound_periods);
  EXPECT_TRUE(playback_.running());
  periods(static_cast<int>(EventPlayback::kQuietStopNs / kPeriodNs) + 1);
  EXPECT_FALSE(playback_.running());
  EXPECT_EQ(endpoint_.stops, 1);

  clock_.advance(30 * kNanosPerSecond);
  const std::size_t before = endpoint_.written.size();
  push_tune(clock_.now_ns() + 3 * kNanosPerMilli);
  ASSERT_TRUE(playback_.on_changes());
  EXPECT_EQ(endpoint_.starts, 2);
  periods(sound_periods);
  // The synth goes on from where it stopped: one reference for both sounds.
  std::vector<host::SampleChange> changes = tune_at(FakeEndpoint::kPeriod);
  const std::vector<host::SampleChange> again = tune_at(
      static_cast<std::int64_t>(before + FakeEndpoint::kPeriod) + samples_in(3 * kNanosPerMilli));
  changes.insert(changes.end(), again.begin(), again.end());
  EXPECT_EQ(endpoint_.written,
            host::reference(FakeEndpoint::kRate, changes, endpoint_.written.size()));
}

struct GoneCase {
  FakeEndpoint::Call call;
  bool while_running;  // else when the sound starts the stream
};

std::ostream& operator<<(std::ostream& out, const GoneCase& c) {
  return out << "call " << static_cast<int>(c.call) << (c.while_running ? ", running" : "");
}

class DeviceGone : public Playback, public ::testing::WithParamInterface<GoneCase> {};

// Whichever call finds the device gone, the playback says so, so that the device can be opened
// anew.
TEST_P(DeviceGone, IsReported) {
  push_tune(kStartNs);
  if (GetParam().while_running) {
    ASSERT_TRUE(playback_.on_changes());
    endpoint_.fails = GetParam().call;
    clock_.advance(kPeriodNs);
    endpoint_.play_period();
    EXPECT_FALSE(playback_.on_period());
  } else {
    endpoint_.fails = GetParam().call;
    EXPECT_FALSE(playback_.on_changes());
  }
}

INSTANTIATE_TEST_SUITE_P(Calls, DeviceGone,
                         ::testing::Values(GoneCase{FakeEndpoint::Call::kQueued, false},
                                           GoneCase{FakeEndpoint::Call::kRoom, false},
                                           GoneCase{FakeEndpoint::Call::kCommit, false},
                                           GoneCase{FakeEndpoint::Call::kStart, false},
                                           GoneCase{FakeEndpoint::Call::kQueued, true},
                                           GoneCase{FakeEndpoint::Call::kRoom, true},
                                           GoneCase{FakeEndpoint::Call::kCommit, true}));

}  // namespace
}  // namespace zorb::windows
