#pragma once

#include <string_view>

namespace zorb {

// The speaker as the game uses it: music texts and single tones. Implemented by MusicPlayer.
class Sound {
 public:
  virtual ~Sound() = default;
  // Queues the text's tones; in foreground mode returns when at most one note is left to play.
  virtual void play_music(std::string_view text) = 0;
  // frequency in Hz (a 16-bit number), duration in PC clock ticks of 1/18.2 s.
  virtual void play_tone(int frequency, float duration) = 0;
  virtual void stop_all_sound() = 0;
};

// The console's beep (control byte 7), sounded once music still playing has ended.
class Beeper {
 public:
  virtual ~Beeper() = default;
  virtual void beep() = 0;
};

}  // namespace zorb
