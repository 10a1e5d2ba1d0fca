/*
 * Plays timed speaker changes through the audio output into SDL's disk driver, then measures the
 * raw float samples that driver wrote. A capture sets the environment, opens the output, lets the
 * test queue its changes, waits for the file to grow long enough, closes the output and reads the
 * file back. The samples are then split into loud runs, from which come the pitches, the lengths
 * and the silences. The last test captures nothing: it names a driver that does not exist and
 * checks that the output still accepts changes.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "linux/audio/audio_output.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/monotonic_clock.h"

namespace zorb::host {
namespace {

// The capture runs on SDL's own audio thread, which paces itself by real time.
class SteadyClock final : public Clock {
 public:
  std::int64_t now_ns() const override {
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
  }
  // A deadline already past gives a negative duration, for which sleep_for returns at once.
  void sleep_until(std::int64_t deadline_ns) override {
    std::this_thread::sleep_for(std::chrono::nanoseconds(deadline_ns - now_ns()));
  }
};

// Sets an environment variable for as long as the object lives. The destructor removes the
// variable and brings back no earlier value. The name is kept as a pointer, so it must outlive the
// object, as the string literals here do.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value) : name_(name) {
    setenv(name, value.c_str(), 1);
  }
  ~ScopedEnv() { unsetenv(name_); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
};

constexpr std::int64_t kNoteNs = 120 * kNanosPerMilli;
constexpr std::int64_t kStepNs = 160 * kNanosPerMilli;  // the note and a silence after it
const std::vector<std::uint32_t> kTune = {2711, 2152, 1809, 1355};  // 440, 554, 660, 881 Hz

void wait_for_bytes(const std::string& path, std::uintmax_t bytes) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  std::error_code error;
  // On an error, as before the file exists, file_size returns the largest uintmax_t, which is not
  // below `bytes`; the test of `error` keeps the loop waiting then.
  while (std::filesystem::file_size(path, error) < bytes || error) {
    ASSERT_LT(std::chrono::steady_clock::now(), deadline) << "the capture stalled";
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

std::vector<float> read_samples(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::vector<float> samples;
  // Whole floats in the machine's own byte order; a last, incomplete one makes the read fail and
  // is dropped.
  float v = 0;
  while (in.read(reinterpret_cast<char*>(&v), sizeof v)) samples.push_back(v);
  return samples;
}

// A run of 5 ms windows that carry a tone: its first window and the one after its last.
struct LoudRun {
  std::size_t first;
  std::size_t end;
};
constexpr std::size_t kWindowsPerSecond = 200;

std::vector<LoudRun> loud_runs(const std::vector<float>& s, double rate) {
  // At 48000 Hz a window is 240 samples; at 44100 Hz it is 220, the half being cut off. Samples
  // after the last full window are ignored.
  const std::size_t window = static_cast<std::size_t>(rate) / kWindowsPerSecond;
  std::vector<bool> loud;
  for (std::size_t w = 0; (w + 1) * window <= s.size(); ++w) {
    double energy = 0;
    for (std::size_t i = w * window; i < (w + 1) * window; ++i) energy += s[i] * s[i];
    // Loud means a root mean square above 0.1, so single samples near zero within a tone do not
    // split it.
    loud.push_back(std::sqrt(energy / static_cast<double>(window)) > 0.1);
  }
  std::vector<LoudRun> runs;
  // The header has no step: a quiet window moves on by one, and a loud run jumps to its end.
  for (std::size_t w = 0; w < loud.size();) {
    if (!loud[w]) {
      ++w;
      continue;
    }
    std::size_t end = w;
    while (end < loud.size() && loud[end]) ++end;
    runs.push_back({w, end});
    w = end;
  }
  return runs;
}

// Each note's pitch from its rising zero crossings, leaving out its first and last window.
std::vector<double> note_pitches(const std::vector<float>& s, double rate) {
  const std::size_t window = static_cast<std::size_t>(rate) / kWindowsPerSecond;
  std::vector<double> pitches;
  for (const auto [w, end] : loud_runs(s, rate)) {
    std::vector<double> rises;
    // The edge windows may be only partly filled by the tone. Starting one window in also keeps
    // s[i - 1] within the run, and a run of one window gives no iterations.
    for (std::size_t i = (w + 1) * window; i < (end - 1) * window; ++i) {
      // The crossing is placed between the two samples by a straight line: from -0.1 to 0.3 it
      // lies at i - 1 + 0.25. The first value is below zero and the second is not, so the divisor
      // is never zero.
      if (s[i - 1] < 0 && s[i] >= 0)
        rises.push_back(static_cast<double>(i - 1) + s[i - 1] / (s[i - 1] - s[i]));
    }
    // N rises enclose N - 1 periods: 11 rises over 1091 samples at 48000 Hz give 48000 * 10 /
    // 1091, about 440 Hz. A run with fewer than three rises adds no pitch, which the caller sees
    // as a wrong count.
    if (rises.size() > 2) {
      pitches.push_back(rate * static_cast<double>(rises.size() - 1) /
                        (rises.back() - rises.front()));
    }
  }
  return pitches;
}

// What the output plays through SDL's disk driver, which paces itself by real time: `play` is
// handed the open output and says how many seconds to record.
template <class Play>
void capture_on_disk(const char* name, Clock& clock, Play play, std::vector<float>& samples,
                     double& rate) {
  const std::string path = ::testing::TempDir() + name;
  // A file left from an earlier run could satisfy the wait for bytes at once.
  std::filesystem::remove(path);
  // Both variables are set before the session exists and outlast it, since SDL looks them up when
  // it opens the audio.
  const ScopedEnv driver("SDL_AUDIODRIVER", "disk");
  const ScopedEnv file("SDL_DISKAUDIOFILE", path);
  {
    SdlSession session;
    ASSERT_TRUE(session.audio());
    AudioOutput output(clock, session);
    ASSERT_TRUE(output.wait_until_open());
    rate = output.sample_rate();
    const double seconds = play(output);
    // One float for each sample: 0.99 s at 48000 Hz is about 47520 samples, or 190080 bytes.
    wait_for_bytes(path, static_cast<std::uintmax_t>(seconds * rate) * sizeof(float));
    output.close();
  }
  samples = read_samples(path);
  std::filesystem::remove(path);
}

TEST(AudioOutput, ATuneCapturedThroughTheDiskDriverKeepsItsPitchesAndOrder) {
  SteadyClock clock;
  std::vector<float> samples;
  double rate = 0;
  capture_on_disk(
      "zorbellion_capture.raw", clock,
      [&](AudioOutput& output) {
        // The 50 ms lead puts the first change ahead of the clock while the rest are handed over.
        const std::int64_t start = clock.now_ns() + 50 * kNanosPerMilli;
        for (std::size_t i = 0; i < kTune.size(); ++i) {
          const std::int64_t at = start + static_cast<std::int64_t>(i) * kStepNs;
          output.speaker_change(at, kTune[i]);
          output.speaker_change(at + kNoteNs, 0);
        }
        output.changes_done();
        // The lead, four steps of 160 ms and 0.3 s to spare: 0.99 s.
        return 0.05 + 0.16 * static_cast<double>(kTune.size()) + 0.3;
      },
      samples, rate);
  const std::vector<double> pitches = note_pitches(samples, rate);
  // A lost, split or merged note changes the count; comparing by index below then checks the order
  // as well.
  ASSERT_EQ(pitches.size(), kTune.size());
  for (std::size_t i = 0; i < kTune.size(); ++i) {
    // The tune holds divisors of 1193182 Hz: 2711 gives 440.13 Hz, and the tolerance of a
    // thousandth is then 0.44 Hz.
    const double hz = 1193182.0 / kTune[i];
    EXPECT_NEAR(pitches[i], hz, hz * 1e-3) << "note " << i;
  }
}

// Held in the middle of a note, on the program's clock that stands still meanwhile: the note
// breaks off for the hold and sounds for the rest of its length after it, no longer in all.
TEST(AudioOutput, AHeldOutputFallsSilentAndTheNoteGoesOnAfterTheHold) {
  constexpr std::int64_t kLongNoteNs = 600 * kNanosPerMilli;
  constexpr auto kHeld = std::chrono::milliseconds(400);
  MonotonicClock clock;
  std::vector<float> samples;
  double rate = 0;
  capture_on_disk(
      "zorbellion_held.raw", clock,
      [&](AudioOutput& output) {
        const std::int64_t start = clock.now_ns() + 50 * kNanosPerMilli;
        output.speaker_change(start, kTune[0]);
        output.speaker_change(start + kLongNoteNs, 0);
        output.changes_done();
        clock.sleep_plainly_until(start + kLongNoteNs / 2);
        // The clock is stopped before the hold and continued after its release, so no program time
        // passes while the output is held.
        clock.note_stop();
        output.hold(true);
        std::this_thread::sleep_for(kHeld);
        output.hold(false);
        clock.note_continue();
        // The hold's 0.4 s counts too, because the driver goes on recording silence in real time.
        return 0.05 + 0.6 + 0.4 + 0.3;
      },
      samples, rate);
  const std::vector<LoudRun> runs = loud_runs(samples, rate);
  ASSERT_EQ(runs.size(), 2u) << "the note, broken off by the hold";
  const auto ms = [](std::size_t windows) {
    return static_cast<double>(windows) * 1000.0 / kWindowsPerSecond;
  };
  // 400 ms is 80 windows, and the tolerance of 40 ms is 8.
  EXPECT_NEAR(ms(runs[1].first - runs[0].end), 400, 40) << "silent while held";
  EXPECT_NEAR(ms(runs[0].end - runs[0].first + runs[1].end - runs[1].first), 600, 40)
      << "the note's length in all";
}

TEST(AudioOutput, WithoutADeviceItTakesEveryChangeAndStaysSilent) {
  const ScopedEnv driver("SDL_AUDIODRIVER", "no-such-driver");
  SteadyClock clock;
  SdlSession session;
  AudioOutput output(clock, session);
  EXPECT_FALSE(output.wait_until_open());
  EXPECT_EQ(output.sample_rate(), 0u);
  // Times run from 0 to 4999 ns, tone and silence by turns; each call must return though no device
  // takes the changes.
  for (int i = 0; i < 5000; ++i) output.speaker_change(i, i % 2 == 0 ? 2711 : 0);
  output.close();
}

}  // namespace
}  // namespace zorb::host
