#include "synth/tone_renderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <thread>
#include <vector>

#include "support/manual_clock.h"
#include "synth/synth_reference.h"

namespace zorb::host {
namespace {

constexpr std::uint32_t kRate = 48'000;
constexpr std::int64_t kLatencyNs = 30 * kNanosPerMilli;
constexpr std::int64_t kStartNs = 10 * kNanosPerSecond;
constexpr std::size_t kBuffer = 480;  // 10 ms
constexpr std::int64_t kBufferNs = 10 * kNanosPerMilli;
// One engine tick: 2048 clocks of the 1,193,182 Hz timer.
constexpr std::int64_t kTickNs = 2048 * kNanosPerSecond / 1'193'182;

using Change = SampleChange;

std::vector<float> reference(const std::vector<Change>& changes, std::size_t count) {
  return host::reference(kRate, changes, count);
}

class Callbacks {
 public:
  Callbacks() : renderer_(clock_, kRate, kLatencyNs) {}

  ToneRenderer& renderer() { return renderer_; }
  testing::ManualClock& clock() { return clock_; }

  // Renders `buffers` callbacks of `size` samples; before each the clock moves on by the
  // buffer's length plus `jitter(i)`.
  template <typename Jitter>
  void run(int buffers, std::size_t size, Jitter jitter) {
    for (int i = 0; i < buffers; ++i) {
      std::vector<float> buffer(size);
      renderer_.render(buffer);
      out_.insert(out_.end(), buffer.begin(), buffer.end());
      clock_.advance(static_cast<std::int64_t>(size) * kNanosPerSecond / kRate + jitter(i));
    }
  }
  void run(int buffers) {
    run(buffers, kBuffer, [](int) { return 0; });
  }

  const std::vector<float>& out() const { return out_; }

 private:
  testing::ManualClock clock_{kStartNs};
  ToneRenderer renderer_;
  std::vector<float> out_;
};

// The first sample that a change set at `sample` touches is the one after it.
std::int64_t first_change(const std::vector<float>& out) {
  for (std::size_t i = 0; i < out.size(); ++i) {
    if (out[i] != 0.0f) return static_cast<std::int64_t>(i) - 1;
  }
  return -1;
}

TEST(ToneRenderer, PlaysAChangeTheLatencyAfterItsClockTimeToTheSample) {
  Callbacks callbacks;
  callbacks.run(2);  // now kStartNs + 20 ms; sample 0 stands for kStartNs - 30 ms
  const std::int64_t t0 = kStartNs - kLatencyNs;
  callbacks.renderer().push(t0 + 25 * kNanosPerMilli, 2711);
  callbacks.renderer().push(t0 + 40 * kNanosPerMilli, 0);
  callbacks.run(6);
  EXPECT_EQ(callbacks.out(), reference({{1200, 2711}, {1920, 0}}, 8 * kBuffer));
}

TEST(ToneRenderer, NoteLengthsStayExactToTheSampleWhateverTheCallbacksJitter) {
  Callbacks callbacks;
  callbacks.run(3);
  const std::int64_t start = callbacks.clock().now_ns();
  // Nine 7-tick notes, as the engine makes them, while callbacks come early and late by up to
  // 3 ms and in two sizes.
  for (unsigned i = 0; i < 9; ++i)
    callbacks.renderer().push(start + 7 * i * kTickNs, 2711 - 100 * i);
  callbacks.renderer().push(start + 63 * kTickNs, 0);
  callbacks.run(40, 256, [](int i) { return (i * 7919 % 7 - 3) * kNanosPerMilli; });
  const std::int64_t first = first_change(callbacks.out());
  ASSERT_GT(first, 0);
  std::vector<Change> expected;
  for (unsigned i = 0; i <= 9; ++i) {
    const std::int64_t offset = (7 * i * kTickNs * kRate + kNanosPerSecond / 2) / kNanosPerSecond;
    expected.push_back({first + offset, i < 9 ? 2711u - 100 * i : 0u});
  }
  EXPECT_EQ(callbacks.out(), reference(expected, callbacks.out().size()));
}

// A stop arrives at its own time, after the notes that it cuts were pushed long before theirs.
TEST(ToneRenderer, SilenceTakesBackTheSoundPushedForLater) {
  Callbacks callbacks;
  callbacks.run(2);
  const std::int64_t t0 = kStartNs - kLatencyNs;
  for (int i = 0; i < 8; ++i) {
    callbacks.renderer().push(t0 + (25 + 10 * i) * kNanosPerMilli,
                              2711 - 100 * static_cast<std::uint32_t>(i));
  }
  callbacks.renderer().push(t0 + 105 * kNanosPerMilli, 0);
  callbacks.renderer().silence_from(t0 + 40 * kNanosPerMilli);
  callbacks.renderer().push(t0 + 70 * kNanosPerMilli, 1491);
  callbacks.renderer().push(t0 + 80 * kNanosPerMilli, 0);
  callbacks.run(10);
  EXPECT_EQ(
      callbacks.out(),
      reference({{1200, 2711}, {1680, 2611}, {1920, 0}, {3360, 1491}, {3840, 0}}, 12 * kBuffer));
}

TEST(ToneRenderer, AChangeAlreadyDuePlaysAtTheStartOfTheNextBuffer) {
  Callbacks callbacks;
  callbacks.run(2);
  callbacks.renderer().push(kStartNs - 2 * kNanosPerSecond, 2711);
  callbacks.run(2);
  EXPECT_EQ(callbacks.out(), reference({{2 * kBuffer, 2711}}, 4 * kBuffer));
}

TEST(ToneRenderer, BetweenSoundsItFollowsAClockThatRunsApartFromTheSamples) {
  Callbacks callbacks;
  // The device's crystal is 0.1% slower than the clock: every buffer takes 10.01 ms of clock
  // time, so that after 3 s the samples lag 3 ms (144 samples) behind the clock.
  callbacks.run(300, kBuffer, [](int) { return kBufferNs / 1000; });
  const std::int64_t now = callbacks.clock().now_ns();
  callbacks.renderer().push(now, 2711);
  const auto pushed_at = static_cast<std::int64_t>(callbacks.out().size());
  callbacks.run(10);
  // Played the latency after `now`: 1440 samples after the buffer that followed the push, give
  // or take what following a drifting clock smoothly leaves behind.
  EXPECT_NEAR(static_cast<double>(first_change(callbacks.out()) - pushed_at), 1440.0, 10.0);
}

TEST(ToneRenderer, AfterTheDeviceStallsMidSoundChangesKeepTheirSpacing) {
  Callbacks callbacks;
  callbacks.run(2);
  callbacks.renderer().push(callbacks.clock().now_ns(), 2711);
  callbacks.run(10);
  callbacks.clock().advance(500 * kNanosPerMilli);  // no callback for half a second
  const std::int64_t resumed = callbacks.clock().now_ns();
  for (unsigned i = 1; i <= 4; ++i)
    callbacks.renderer().push(resumed + 7 * i * kTickNs, 2000 + 100 * i);
  const auto before = static_cast<std::int64_t>(callbacks.out().size());
  callbacks.run(10);
  // Placed again at the latency behind the clock: the first change comes 7 ticks (577 samples)
  // after that, and the others follow 7 ticks apart as they were made.
  std::vector<Change> expected = {{2 * kBuffer + 1440, 2711}};
  for (unsigned i = 1; i <= 4; ++i) {
    const std::int64_t offset = (7 * i * kTickNs * kRate + kNanosPerSecond / 2) / kNanosPerSecond;
    expected.push_back({before + 1440 + offset, 2000u + 100 * i});
  }
  EXPECT_EQ(callbacks.out(), reference(expected, callbacks.out().size()));
}

// Sized from the device: one buffer, or the longest callback, taken on only while nothing
// sounds or waits to sound.
TEST(ToneRenderer, TheLeadIsOneDeviceBufferOrTheLongestCallbackSetBetweenSounds) {
  testing::ManualClock clock(kStartNs);
  ToneRenderer renderer(clock, kRate);
  renderer.prepare_for_device(256);
  const std::int64_t buffer_ns = 256 * kNanosPerSecond / kRate;
  EXPECT_EQ(renderer.lead_ns(), buffer_ns);
  const auto callback = [&](std::size_t samples) {
    std::vector<float> buffer(samples);
    clock.advance(static_cast<std::int64_t>(samples) * kNanosPerSecond / kRate);
    renderer.render(buffer);
  };
  for (int i = 0; i < 10; ++i) callback(256);
  EXPECT_EQ(renderer.lead_ns(), buffer_ns);
  renderer.push(clock.now_ns() + kNanosPerMilli, 2711);
  renderer.push(clock.now_ns() + 50 * kNanosPerMilli, 0);
  callback(512);  // while a sound waits: the lead stays
  EXPECT_EQ(renderer.lead_ns(), buffer_ns);
  for (int i = 0; i < 20; ++i) callback(256);  // the sound is over
  callback(512);
  EXPECT_EQ(renderer.lead_ns(), 2 * buffer_ns);
}

// The first change after silence came after the callback that should have played it: the sound
// starts at the next buffer instead, with its tones as long as they were made.
TEST(ToneRenderer, ASoundAfterSilenceThatCameTooLateStartsWholeAtTheNextBuffer) {
  Callbacks callbacks;
  callbacks.run(3);
  const std::int64_t t0 = kStartNs - kLatencyNs;  // the time of sample 0
  // Meant for sample 960, the middle of the third buffer, which has been rendered already.
  const std::int64_t start = t0 + 20 * kNanosPerMilli;
  for (int i = 0; i < 3; ++i)
    callbacks.renderer().push(start + 7 * i * kTickNs, 2711 - 300 * static_cast<std::uint32_t>(i));
  callbacks.renderer().push(start + 21 * kTickNs, 0);
  callbacks.run(10);
  std::vector<Change> expected;
  for (int i = 0; i <= 3; ++i) {
    const std::int64_t offset = (7 * i * kTickNs * kRate + kNanosPerSecond / 2) / kNanosPerSecond;
    expected.push_back({static_cast<std::int64_t>(3 * kBuffer) + offset,
                        i < 3 ? 2711u - 300 * static_cast<std::uint32_t>(i) : 0u});
  }
  EXPECT_EQ(callbacks.out(), reference(expected, callbacks.out().size()));
}

// A renderer sized from its device, called for buffers of 256 samples.
struct DeviceCallbacks {
  testing::ManualClock clock{kStartNs};
  ToneRenderer renderer{clock, kRate};
  std::vector<float> out;

  // One buffer at the clock's time.
  void render() {
    std::vector<float> buffer(256);
    renderer.render(buffer);
    out.insert(out.end(), buffer.begin(), buffer.end());
  }
  // One buffer, then the clock moves on by its length.
  void callback() {
    render();
    clock.advance(256 * kNanosPerSecond / kRate);
  }
};

// A device opened again (after it was closed while nothing sounded) gives one callback and then
// none for a tenth of a second: the tune waiting for it plays whole once the callbacks come
// steadily, its notes as long as they were made.
TEST(ToneRenderer, ADeviceOpenedAgainPlaysTheWaitingSoundWholeOnceItsCallbacksComeSteadily) {
  DeviceCallbacks device;
  testing::ManualClock& clock = device.clock;
  ToneRenderer& renderer = device.renderer;
  const std::vector<float>& out = device.out;
  const auto callback = [&] { device.callback(); };
  renderer.prepare_for_device(256);
  for (int i = 0; i < 20; ++i) callback();
  clock.advance(3 * kNanosPerSecond);  // closed while silent
  const std::int64_t start = clock.now_ns() + kNanosPerMilli;
  for (unsigned i = 0; i < 5; ++i) renderer.push(start + 7 * i * kTickNs, 2711 - 200 * i);
  renderer.push(start + 35 * kTickNs, 0);
  renderer.prepare_for_device(256);
  callback();
  clock.advance(100 * kNanosPerMilli);
  for (int i = 0; i < 40; ++i) callback();
  const std::int64_t first = first_change(out);
  ASSERT_GT(first, 20 * 256);
  std::vector<Change> expected;
  for (unsigned i = 0; i <= 5; ++i) {
    const std::int64_t offset = (7 * i * kTickNs * kRate + kNanosPerSecond / 2) / kNanosPerSecond;
    expected.push_back({first + offset, i < 5 ? 2711u - 200 * i : 0u});
  }
  EXPECT_EQ(out, reference(expected, out.size()));
}

// A stream the program stopped while nothing sounded and starts again for the next sound is fed
// two buffers at once before it starts: the sound plays one buffer (the lead) after its time, to
// the sample, from the first of them.
TEST(ToneRenderer, AStreamStartedAgainPlaysTheSoundALeadAfterItsTimeFromTheFirstCallback) {
  DeviceCallbacks device;
  device.renderer.prepare_for_started_stream(256);
  for (int i = 0; i < 20; ++i) device.callback();
  device.clock.advance(3 * kNanosPerSecond);  // stopped while silent
  device.renderer.push(device.clock.now_ns() + kNanosPerMilli, 2711);
  device.renderer.push(device.clock.now_ns() + 21 * kNanosPerMilli, 0);
  device.renderer.prepare_for_started_stream(256);
  device.render();
  for (int i = 0; i < 10; ++i) device.callback();
  const std::int64_t first = 20 * 256 + 256 + 48;
  EXPECT_EQ(device.out, reference({{first, 2711}, {first + 960, 0}}, device.out.size()));
}

struct LossCase {
  std::uint32_t last_period;
  bool sounds;
};

std::ostream& operator<<(std::ostream& out, const LossCase& c) {
  return out << "last period " << c.last_period;
}

class Loss : public ::testing::TestWithParam<LossCase> {};

TEST_P(Loss, AFullRingStillLeavesTheSpeakerInTheLastStatePushed) {
  Callbacks callbacks;
  callbacks.run(1);
  const std::int64_t t = callbacks.clock().now_ns();
  for (std::size_t i = 0; i < 3 * ToneRenderer::kRingSize; ++i) {
    callbacks.renderer().push(t + static_cast<std::int64_t>(i), i % 2 == 0 ? 2711 : 0);
  }
  callbacks.renderer().push(t + 1 * kNanosPerSecond, GetParam().last_period);
  callbacks.run(30);
  const std::vector<float> tail(callbacks.out().end() - 1000, callbacks.out().end());
  float peak = 0;
  for (float v : tail) peak = std::max(peak, std::abs(v));
  EXPECT_EQ(peak > 0.1f, GetParam().sounds);
}

INSTANTIATE_TEST_SUITE_P(LastStates, Loss,
                         ::testing::Values(LossCase{2711, true}, LossCase{0, false}),
                         [](const auto& instance) {
                           return "LastPeriod" + std::to_string(instance.param.last_period);
                         });

TEST(ToneRenderer, TakesChangesFromAnotherThreadWhileItRenders) {
  Callbacks callbacks;
  callbacks.run(1);
  const std::int64_t start = callbacks.clock().now_ns();
  std::thread engine([&] {
    for (unsigned i = 0; i < 500; ++i) callbacks.renderer().push(start + i * kTickNs, 1000 + i % 2);
    callbacks.renderer().push(start + 500 * kTickNs, 0);
  });
  callbacks.run(120);
  engine.join();
  callbacks.run(20);
  const std::vector<float> tail(callbacks.out().end() - 100, callbacks.out().end());
  for (float v : tail) EXPECT_LT(std::abs(v), 0.1f);
}

}  // namespace
}  // namespace zorb::host
