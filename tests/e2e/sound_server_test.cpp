// The sound as a person hears it: the real program in a pty plays into a PulseAudio server of the
// test's own, on a stream of its own or through SDL's pulseaudio driver, and the server's null
// sink is recorded from its monitor.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "support/audio/heard_game_sound.h"
#include "support/audio/pulse_server.h"

namespace zorb::testing {
namespace {

void expect_heard(const std::vector<HeardTone>& tones, const std::string& what) {
  for (std::size_t i = 0; i < tones.size(); ++i) {
    const HeardTone& tone = tones[i];
    ASSERT_TRUE(tone.heard()) << what << ": tone " << i << " and those after it are missing";
    EXPECT_TRUE(tone.right_pitch())
        << what << " tone " << i << ": " << tone.heard_hz << " Hz, not " << tone.hz;
    EXPECT_TRUE(tone.right_length())
        << what << " tone " << i << " (" << tone.hz << " Hz): " << tone.heard_length_ms
        << " ms, not " << tone.length_ms;
  }
}

class SoundServer : public ::testing::TestWithParam<PulseServer::Client> {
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

TEST_P(SoundServer, IntroTonesAndTheCannonTuneKeepPitchAndLengthAndFollowThePictureClosely) {
  const HeardGameSound heard = hear_intro_and_cannon(*server_, GetParam());
  ASSERT_EQ(heard.failure, "");
  expect_heard(heard.intro, "intro");
  expect_heard(heard.cannon, "cannon");
  // The sound follows the picture that goes with it, well within what a person would take for
  // the same moment; the benchmark measures the figure itself.
  EXPECT_GE(heard.picture_to_sound_ms, 0.0);
  EXPECT_LE(heard.picture_to_sound_ms, 40.0);
  std::printf("picture to sound: %.1f ms\n", heard.picture_to_sound_ms);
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
