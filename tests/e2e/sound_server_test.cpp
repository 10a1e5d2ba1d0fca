// The sound as a person hears it: the real program in a pty plays into a PulseAudio server of the
// test's own, on a stream of its own or through SDL's pulseaudio driver, and the server's null
// sink is recorded from its monitor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/audio/expect_heard.h"
#include "support/audio/heard_game_sound.h"
#include "support/audio/pulse_server.h"

namespace zorb::testing {
namespace {

// A sink that nothing plays to sleeps after this, as a desktop's server lets it after 5 s.
constexpr int kSuspendAfterSeconds = 1;

class SoundServer : public ::testing::TestWithParam<PulseServer::Client> {
 protected:
  void SetUp() override {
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
  std::unique_ptr<PulseServer> server_;
};

TEST_P(SoundServer, IntroTonesAndTheCannonTuneKeepPitchAndLengthAndFollowThePictureClosely) {
  const HeardGameSound heard = hear_intro_and_cannon(*server_, GetParam());
  // The sound follows the picture that goes with it, well within what a person would take for
  // the same moment; the benchmark measures the figure itself.
  expect_sound_follows_picture(heard, 40.0);
  std::printf("picture to sound: %.1f ms\n", heard.picture_to_sound_ms);
}

// At the title nothing sounds: no stream of the game plays, so the sink goes to sleep. The
// cannon's tune, the first sound after that, wakes it and is heard whole, right after its beam.
TEST_P(SoundServer, NothingPlaysWhileNothingSoundsAndTheFirstToneAfterwardsFollowsThePicture) {
  using namespace std::chrono_literals;
  const HeardGameSound heard = hear_cannon_after_silence(*server_, GetParam(), 5s);
  expect_silence_then_sound(heard, 40.0);
  std::printf("picture to sound after the sink slept: %.1f ms\n", heard.picture_to_sound_ms);
}

INSTANTIATE_TEST_SUITE_P(Clients, SoundServer,
                         ::testing::Values(PulseServer::Client::kOwnStream,
                                           PulseServer::Client::kSdlDriver),
                         [](const auto& instance) {
                           return instance.param == PulseServer::Client::kOwnStream
                                      ? std::string("OwnStream")
                                      : std::string("SdlDriver");
                         });

}  // namespace
}  // namespace zorb::testing
