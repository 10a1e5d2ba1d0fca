#pragma once

namespace zorb {

// How much of a note sounds: 7/8 (Normal), all of it (Legato) or 3/4 (Staccato).
enum class Articulation { Normal, Legato, Staccato };

// The settings music texts change. One instance lives for the whole run and is never reset
// between texts, so a text that sets only the octave plays at the tempo and length set earlier.
struct MusicState {
  int tempo = 120;         // quarter notes per minute, 32 to 255
  int default_length = 4;  // 1 to 64: a note of length n lasts 1/n of a whole note
  int octave = 4;          // 0 to 6
  Articulation articulation = Articulation::Normal;
  bool background = false;  // true: the play operations return as soon as all is queued

  friend bool operator==(const MusicState&, const MusicState&) = default;
};

}  // namespace zorb
