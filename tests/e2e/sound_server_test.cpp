// The sound as a person hears it: the real program in a pty plays into a PulseAudio server of the
// test's own, on a stream of its own or through SDL's pulseaudio driver, and the server's null
// sink is recorded from its monitor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "linux/audio/audio_output.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/monotonic_clock.h"
#include "support/audio/expect_heard.h"
#include "support/audio/heard_game_sound.h"
#include "support/audio/monitor_recording.h"
#include "support/audio/pulse_server.h"
#include "support/audio/tone_segments.h"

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

// The environment of this process set as a client of the server's, as it was again afterwards.
class ClientEnvironment {
 public:
  explicit ClientEnvironment(const std::vector<std::string>& entries) {
    for (const std::string& entry : entries) {
      const std::size_t equals = entry.find('=');
      const std::string name = entry.substr(0, equals);
      const char* was = std::getenv(name.c_str());
      saved_.push_back({name, was != nullptr, was != nullptr ? was : ""});
      setenv(name.c_str(), entry.substr(equals + 1).c_str(), 1);
    }
  }
  ~ClientEnvironment() {
    for (const Saved& saved : saved_) {
      if (saved.set) {
        setenv(saved.name.c_str(), saved.value.c_str(), 1);
      } else {
        unsetenv(saved.name.c_str());
      }
    }
  }
  ClientEnvironment(const ClientEnvironment&) = delete;
  ClientEnvironment& operator=(const ClientEnvironment&) = delete;

 private:
  struct Saved {
    std::string name;
    bool set;
    std::string value;
  };
  std::vector<Saved> saved_;
};

// The output held in the middle of a long note, its clock standing still meanwhile (as the
// window holds the run): nothing is heard while held, and the note is heard for the rest of its
// length once the hold ends, no longer in all. The program's own stream stands on the server
// meanwhile, keeping what it has not played.
TEST_P(SoundServer, AHeldOutputFallsSilentAndTheNoteGoesOnAfterIt) {
  using namespace std::chrono_literals;
  const ClientEnvironment environment(server_->client_env(GetParam()));
  MonitorRecording recording(server_->client_env(), server_->monitor());
  ASSERT_TRUE(recording.wait_until_flowing(5s));
  constexpr std::int64_t kNoteNs = 1200 * kNanosPerMilli;
  constexpr auto kHeld = 600ms;
  host::MonotonicClock clock;
  host::RunLog log;
  host::SdlSession session(log, host::SdlSession::Loading::kAtFirstUse);
  host::AudioOutput output(clock, session);
  ASSERT_TRUE(output.wait_until_open());
  const bool own_stream = GetParam() == PulseServer::Client::kOwnStream;
  ASSERT_EQ(output.route(), own_stream ? host::AudioOutput::Route::kSoundServer
                                       : host::AudioOutput::Route::kSdlDevice);
  const std::int64_t start = clock.now_ns() + 50 * kNanosPerMilli;
  output.speaker_change(start, 2711);  // 440 Hz
  output.speaker_change(start + kNoteNs, 0);
  output.changes_done();
  clock.sleep_plainly_until(start + kNoteNs / 3);
  clock.note_stop();
  output.hold(true);
  const auto held_at = std::chrono::steady_clock::now();
  while (own_stream && server_->streams_playing() != 0 &&
         std::chrono::steady_clock::now() < held_at + kHeld) {
    std::this_thread::sleep_for(10ms);
  }
  if (own_stream) {
    EXPECT_EQ(server_->streams_playing(), 0) << "the stream stands while held";
  }
  std::this_thread::sleep_until(held_at + kHeld);
  output.hold(false);
  clock.note_continue();
  clock.sleep_plainly_until(start + kNoteNs + 500 * kNanosPerMilli);
  output.close();
  const std::vector<ToneSegment> tones =
      tone_segments(recording.samples(), MonitorRecording::kRate);
  ASSERT_EQ(tones.size(), 2u) << "the note, broken off by the hold";
  const double rate = MonitorRecording::kRate;
  EXPECT_NEAR(tones[0].length_ms(rate) + tones[1].length_ms(rate), 1200, 30)
      << "the note's length in all";
  EXPECT_GE((tones[1].start - tones[0].end) / rate * 1000, 550) << "silent while held";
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
