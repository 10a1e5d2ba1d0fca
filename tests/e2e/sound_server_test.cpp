// The sound as a person hears it: the real program in a pty plays through SDL's pulseaudio
// driver into a PulseAudio server of the test's own, whose null sink is recorded from its monitor.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

#include "support/audio/monitor_recording.h"
#include "support/audio/pulse_server.h"
#include "support/audio/tone_segments.h"
#include "support/terminal/game_session.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

constexpr double kRate = MonitorRecording::kRate;
constexpr double kTimerHz = 1'193'182;
constexpr double kTickMs = 2048 / kTimerHz * 1000;

// What the speaker really plays for a frequency: a whole number of timer clocks per period.
double played_hz(int hz) {
  return kTimerHz / std::floor(1'193'180.0 / hz);
}

struct Expected {
  int hz;
  double ms;
};

// Tones of one pitch that follow each other without a gap sound as one.
std::vector<Expected> joined(const std::vector<Expected>& tones) {
  std::vector<Expected> out;
  for (const Expected& tone : tones) {
    if (!out.empty() && out.back().hz == tone.hz) {
      out.back().ms += tone.ms;
    } else {
      out.push_back(tone);
    }
  }
  return out;
}

// Each tone at its pitch, and as long as it should be within one and a half of its periods
// plus 2 ms.
void expect_tones(const std::vector<ToneSegment>& found, std::size_t first,
                  const std::vector<Expected>& expected, const std::string& what) {
  ASSERT_GE(found.size(), first + expected.size()) << what;
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ToneSegment& tone = found[first + i];
    const double hz = played_hz(expected[i].hz);
    EXPECT_NEAR(tone.hz, hz, hz * 0.005) << what << " tone " << i;
    EXPECT_NEAR(tone.length_ms(kRate), expected[i].ms, 1500.0 / hz + 2.0) << what << " tone " << i;
  }
}

std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

bool beam_shows(GameSession& session) {
  for (int col = 1; col <= 80; ++col) {
    const auto cell = session.screen().cell(20, col);
    if (cell.glyph != " " && cell.fg == VtermScreen::cga(11)) return true;
  }
  return false;
}

class SoundServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!PulseServer::installed()) {
      GTEST_SKIP() << "pulseaudio and parec are not installed (Debian: pulseaudio, "
                      "pulseaudio-utils)";
    }
    server_ = std::make_unique<PulseServer>();
    ASSERT_TRUE(server_->running())
        << "the test's own PulseAudio server did not start; see " << server_->log();
  }
  std::unique_ptr<PulseServer> server_;
};

TEST_F(SoundServer, IntroTonesAndTheCannonTuneKeepPitchAndLengthAndFollowThePictureClosely) {
  MonitorRecording recording(server_->client_env(), server_->monitor());
  ASSERT_TRUE(recording.started());
  ASSERT_TRUE(recording.wait_until_flowing(10s)) << "the null sink's monitor stays silent";
  SessionOptions options;
  options.env = server_->client_env();
  GameSession session(options);
  ASSERT_TRUE(session.wait_until(
      [&] { return session.text().find("P r e s s") != std::string::npos; }, 30s))
      << "no title screen";
  session.key(" ");
  ASSERT_TRUE(session.wait_for_text(1, " SCORE ", 5s)) << "no play";
  session.key(" ");
  ASSERT_TRUE(session.wait_until([&] { return beam_shows(session); }, 5s)) << "no cannon beam";
  const std::int64_t picture_ns = steady_ns();
  session.process().pump(1500ms);
  const std::vector<float> samples = recording.samples();

  const std::vector<ToneSegment> tones = tone_segments(samples, kRate);
  std::vector<Expected> intro;
  for (int c = 1; c <= 10; ++c) {
    intro.push_back({100 * c, 33 * kTickMs});
    intro.push_back({500, 33 * kTickMs});
  }
  intro = joined(intro);
  expect_tones(tones, 0, intro, "intro");

  std::size_t cannon = intro.size();
  while (cannon < tones.size() &&
         recording.time_of_sample_ns(static_cast<std::size_t>(tones[cannon].start)) < picture_ns) {
    ++cannon;
  }
  std::vector<Expected> tune;
  for (const int hz : {784, 988, 784, 587, 523, 587, 880, 659, 880, 587, 523, 659, 784}) {
    tune.push_back({hz, 7 * kTickMs});
  }
  expect_tones(tones, cannon, tune, "cannon");
  if (cannon >= tones.size()) return;
  const double delay_ms =
      static_cast<double>(
          recording.time_of_sample_ns(static_cast<std::size_t>(tones[cannon].start)) - picture_ns) /
      1e6;
  // The sound follows the picture that goes with it, well within what a person would take for
  // the same moment; the benchmark measures the figure itself.
  EXPECT_GE(delay_ms, 0.0);
  EXPECT_LE(delay_ms, 40.0);
  std::printf("picture to sound: %.1f ms\n", delay_ms);
}

}  // namespace
}  // namespace zorb::testing
