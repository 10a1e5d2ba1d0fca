// The Windows program's sound as a person hears it: under Wine, whose audio driver plays on a
// PulseAudio server of the test's own, whose null sink is recorded from its monitor.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <memory>

#include "support/audio/expect_heard.h"
#include "support/audio/heard_game_sound.h"
#include "support/audio/pulse_server.h"
#include "support/terminal/wine_session.h"

namespace zorb::testing {
namespace {

// A sink that nothing plays to sleeps after this, as a desktop's server lets it after 5 s.
constexpr int kSuspendAfterSeconds = 1;
// Wine's driver adds its own latency to the device's; the benchmark measures the figure.
constexpr double kMostMs = 60.0;

class WineSound : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(ZORBELLION_WINDOWS_BINARY, R_OK) != 0) {
      GTEST_SKIP() << "no Windows program: make windows builds " ZORBELLION_WINDOWS_BINARY;
    }
    if (!PulseServer::installed()) {
      GTEST_SKIP() << "pulseaudio and parec are not installed (Debian: pulseaudio, "
                      "pulseaudio-utils)";
    }
    PulseServer::Settings settings;
    settings.suspend_idle_seconds = kSuspendAfterSeconds;
    server_ = std::make_unique<PulseServer>(settings);
    ASSERT_TRUE(server_->running())
        << "the test's own PulseAudio server did not start; see " << server_->log();
  }
  static SessionOptions program() {
    return wine_session(ZORBELLION_WINDOWS_BINARY, ZORBELLION_WINE_PREFIX);
  }
  std::unique_ptr<PulseServer> server_;
};

TEST_F(WineSound, IntroTonesAndTheCannonTuneKeepPitchAndLengthAndFollowThePicture) {
  const HeardGameSound heard = hear_intro_and_cannon(*server_, program());
  expect_sound_follows_picture(heard, kMostMs);
  std::printf("picture to sound under Wine: %.1f ms\n", heard.picture_to_sound_ms);
}

// At the title nothing sounds: the program's stream is stopped, so nothing plays to the sink and
// it goes to sleep. The cannon's tune, the first sound after that, is heard whole after its beam.
TEST_F(WineSound, NothingPlaysWhileNothingSoundsAndTheFirstToneAfterwardsFollowsThePicture) {
  using namespace std::chrono_literals;
  const HeardGameSound heard = hear_cannon_after_silence(*server_, program(), 5s);
  expect_silence_then_sound(heard, kMostMs);
  std::printf("picture to sound under Wine after the sink slept: %.1f ms\n",
              heard.picture_to_sound_ms);
}

}  // namespace
}  // namespace zorb::testing
