#include "support/audio/heard_game_sound.h"

#include <chrono>
#include <cmath>
#include <cstdint>

#include "support/audio/monitor_recording.h"
#include "support/audio/passive_recording.h"
#include "support/audio/steady_time.h"
#include "support/audio/tone_segments.h"
#include "support/terminal/game_session.h"

namespace zorb::testing {

namespace {

using namespace std::chrono_literals;

constexpr double kRate = MonitorRecording::kRate;
constexpr double kTimerHz = 1'193'182;
constexpr double kTickMs = 2048 / kTimerHz * 1000;
constexpr int kCannonTune[] = {784, 988, 784, 587, 523, 587, 880, 659, 880, 587, 523, 659, 784};

double played_hz(int hz) {
  return kTimerHz / std::floor(1'193'180.0 / hz);
}

// Tones of one pitch that follow each other without a gap sound as one.
std::vector<HeardTone> intro_tones() {
  std::vector<HeardTone> tones;
  for (int c = 1; c <= 10; ++c) {
    for (const int hz : {100 * c, 500}) {
      if (!tones.empty() && tones.back().hz == played_hz(hz)) {
        tones.back().length_ms += 33 * kTickMs;
      } else {
        tones.push_back(HeardTone{played_hz(hz), 33 * kTickMs});
      }
    }
  }
  return tones;
}

std::vector<HeardTone> cannon_tones() {
  std::vector<HeardTone> tones;
  for (const int hz : kCannonTune) tones.push_back(HeardTone{played_hz(hz), 7 * kTickMs});
  return tones;
}

void match(std::vector<HeardTone>& expected, const std::vector<ToneSegment>& found,
           std::size_t first) {
  for (std::size_t i = 0; i < expected.size() && first + i < found.size(); ++i) {
    expected[i].heard_hz = found[first + i].hz;
    expected[i].heard_length_ms = found[first + i].length_ms(kRate);
  }
}

bool beam_shows(GameSession& session) {
  for (int col = 1; col <= 80; ++col) {
    const auto cell = session.screen().cell(20, col);
    if (cell.glyph != " " && cell.fg == VtermScreen::cga(11)) return true;
  }
  return false;
}

bool reach_the_title(GameSession& session) {
  return session.wait_until([&] { return session.text().find("P r e s s") != std::string::npos; },
                            30s);
}

// From the title up to the cannon's beam; the time it showed, or a failure.
std::string fire_the_cannon(GameSession& session, std::int64_t& picture_ns) {
  session.key(" ");
  // Ten seconds, for a Wine that registers its sound devices on their first use.
  if (!session.wait_for_text(1, " SCORE ", 10s)) return "no play:\n" + session.text();
  session.key(" ");
  if (!session.wait_until([&] { return beam_shows(session); }, 5s)) {
    return "no cannon beam:\n" + session.text();
  }
  picture_ns = std::chrono::duration_cast<std::chrono::nanoseconds>(
                   session.process().held_at().time_since_epoch())
                   .count();
  return {};
}

// The cannon's tones among those `recording` heard: the first after the picture and those after
// it, and how long after the picture the first one reached the sink.
template <typename Recording>
void match_cannon(const Recording& recording, const std::vector<ToneSegment>& tones,
                  std::size_t first, std::int64_t picture_ns, HeardGameSound& heard) {
  const auto heard_at = [&](std::size_t i) {
    return recording.time_of_sample_ns(static_cast<std::size_t>(tones[i].start));
  };
  std::size_t cannon = first;
  while (cannon < tones.size() && heard_at(cannon) < picture_ns) ++cannon;
  match(heard.cannon, tones, cannon);
  if (cannon < tones.size()) {
    heard.picture_to_sound_ms = static_cast<double>(heard_at(cannon) - picture_ns) / 1e6;
  }
}

SessionOptions playing_into(const PulseServer& server, PulseServer::Client client) {
  SessionOptions options;
  options.env = server.client_env(client);
  return options;
}

// A program other than the Linux one plays to the server as any client of its does.
void add_client_env(const PulseServer& server, SessionOptions& session) {
  const std::vector<std::string> env = server.client_env();
  session.env.insert(session.env.end(), env.begin(), env.end());
}

}  // namespace

bool HeardTone::right_pitch() const {
  return std::abs(heard_hz - hz) <= hz * 0.005;
}

bool HeardTone::right_length() const {
  return heard() && length_error_ms() <= length_allowance_ms();
}

double HeardTone::length_error_ms() const {
  return std::abs(heard_length_ms - length_ms);
}

HeardGameSound hear_intro_and_cannon(const PulseServer& server, PulseServer::Client client) {
  return hear_intro_and_cannon(server, playing_into(server, client));
}

HeardGameSound hear_intro_and_cannon(const PulseServer& server, SessionOptions session) {
  add_client_env(server, session);
  HeardGameSound heard{{}, intro_tones(), cannon_tones(), 0};
  MonitorRecording recording(server.client_env(), server.monitor());
  // A null sink that nothing played to yet renders in long blocks: a stream started before it
  // takes on the recording's low latency would begin seconds late.
  if (!recording.started() || !recording.wait_until_flowing(10s)) {
    heard.failure = "the null sink's monitor stays silent";
    return heard;
  }
  GameSession game(session);
  std::int64_t picture_ns = 0;
  heard.failure = reach_the_title(game) ? fire_the_cannon(game, picture_ns) : "no title";
  if (!heard.failure.empty()) return heard;
  game.process().pump(1500ms);
  const std::vector<ToneSegment> tones = tone_segments(recording.samples(), kRate);
  match(heard.intro, tones, 0);
  match_cannon(recording, tones, heard.intro.size(), picture_ns, heard);
  return heard;
}

HeardGameSound hear_cannon_after_silence(const PulseServer& server, PulseServer::Client client,
                                         std::chrono::milliseconds silence) {
  return hear_cannon_after_silence(server, playing_into(server, client), silence);
}

HeardGameSound hear_cannon_after_silence(const PulseServer& server, SessionOptions session,
                                         std::chrono::milliseconds silence) {
  add_client_env(server, session);
  HeardGameSound heard{{}, {}, cannon_tones(), 0};
  PassiveRecording recording(server.address(), server.monitor());
  if (!recording.started()) {
    heard.failure = "no recording of the null sink's monitor";
    return heard;
  }
  GameSession game(session);
  if (!reach_the_title(game)) {
    heard.failure = "no title";
    return heard;
  }
  game.process().pump(silence);
  heard.streams_playing_in_silence = server.streams_playing();
  heard.sink_suspended_in_silence = server.sink_suspended();
  std::int64_t picture_ns = 0;
  heard.failure = fire_the_cannon(game, picture_ns);
  if (!heard.failure.empty()) return heard;
  game.process().pump(1500ms);
  match_cannon(recording, tone_segments(recording.samples(), kRate), 0, picture_ns, heard);
  return heard;
}

}  // namespace zorb::testing
