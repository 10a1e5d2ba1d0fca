#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/audio/heard_game_sound.h"

namespace zorb::testing {

// Every tone heard, at its pitch and as long as it should be; `what` names the tune.
inline void expect_heard(const std::vector<HeardTone>& tones, const std::string& what) {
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

// The run's tunes heard whole and right, the cannon's first note reaching the sink at most
// `max_ms` after its beam reached the terminal.
inline void expect_sound_follows_picture(const HeardGameSound& heard, double max_ms) {
  ASSERT_EQ(heard.failure, "");
  expect_heard(heard.intro, "intro");
  expect_heard(heard.cannon, "cannon");
  EXPECT_GE(heard.picture_to_sound_ms, 0.0);
  EXPECT_LE(heard.picture_to_sound_ms, max_ms);
}

// The same after a silence: nothing of the program's played to the sink meanwhile, which slept.
inline void expect_silence_then_sound(const HeardGameSound& heard, double max_ms) {
  ASSERT_EQ(heard.failure, "");
  EXPECT_EQ(heard.streams_playing_in_silence, 0);
  EXPECT_TRUE(heard.sink_suspended_in_silence);
  expect_sound_follows_picture(heard, max_ms);
}

}  // namespace zorb::testing
