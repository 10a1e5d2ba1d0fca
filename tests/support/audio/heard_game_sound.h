#pragma once

#include <chrono>
#include <string>
#include <vector>

#include "support/audio/pulse_server.h"
#include "support/terminal/game_session.h"

namespace zorb::testing {

// One tone the game should play, and what the recording heard in its place.
struct HeardTone {
  double hz = 0;  // as the speaker plays it: a whole number of timer clocks a period
  double length_ms = 0;
  double heard_hz = 0;  // 0 when the recording ran out of tones
  double heard_length_ms = 0;

  bool heard() const { return heard_hz > 0; }
  // Within 0.5 % of its pitch, and as long as it should be within one and a half of its periods
  // plus 2 ms.
  bool right_pitch() const;
  bool right_length() const;
  double length_error_ms() const;
  double length_allowance_ms() const { return 1500.0 / hz + 2.0; }
};

// The real program in a pty, playing into `server` as `client` does, whose null
// sink's monitor is recorded: the intro's ten pairs of tones, then, in play, the cannon's tune
// and the time from its beam reaching the terminal to its first note reaching the sink.
struct HeardGameSound {
  std::string failure;  // empty when the run got as far as the cannon's tune
  std::vector<HeardTone> intro;
  std::vector<HeardTone> cannon;
  double picture_to_sound_ms = 0;
  // After a silence at the title: how many streams played to the sink, and whether it slept.
  int streams_playing_in_silence = -1;
  bool sink_suspended_in_silence = false;
};

HeardGameSound hear_intro_and_cannon(const PulseServer& server, PulseServer::Client client);
// The same for the program that `session` runs (the Windows program under Wine), playing into
// `server`.
HeardGameSound hear_intro_and_cannon(const PulseServer& server, SessionOptions session);

// The same program left at its title for `silence` after the intro, then in play the cannon's
// tune: recorded without keeping the sink awake, so that on a server that suspends an idle sink
// the tune is the first sound after the sink slept.
HeardGameSound hear_cannon_after_silence(const PulseServer& server, PulseServer::Client client,
                                         std::chrono::milliseconds silence);
HeardGameSound hear_cannon_after_silence(const PulseServer& server, SessionOptions session,
                                         std::chrono::milliseconds silence);

}  // namespace zorb::testing
