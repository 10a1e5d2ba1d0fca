#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "console/music_state.h"
#include "console/note_queue.h"

namespace zorb {

// What one command of a music text queues: nothing, one entry, or a note's sounding part
// followed by its silent tail.
struct CommandEntries {
  std::array<ToneEntry, 2> entries{};
  std::size_t count = 0;
};

// Reads a music text one command at a time. Blanks and tabs are skipped everywhere and letters
// count as upper case. Settings go straight into the MusicState; notes and pauses come back as
// entries, so reading a note again from its first character gives the same entries (the retry
// when the queue is full). A malformed command raises RuntimeError 5.
class MusicText {
 public:
  explicit MusicText(std::string_view text) : text_(text) {}

  // True when nothing but blanks is left.
  bool at_end();
  std::size_t position() const { return pos_; }
  void rewind_to(std::size_t position) { pos_ = position; }

  CommandEntries read_command(MusicState& state);

 private:
  static constexpr int kEnd = -1;

  int peek();
  int take();
  bool number_follows();
  int read_number();
  int read_in_range(int low, int high, std::uint16_t site);
  int read_length();
  int read_dots();
  int read_note_units(const MusicState& state);
  int read_note_index(int letter);
  void read_mode(MusicState& state);
  CommandEntries read_note(int letter, const MusicState& state);
  CommandEntries read_note_number(const MusicState& state);
  CommandEntries read_pause(const MusicState& state);

  std::string_view text_;
  std::size_t pos_ = 0;
};

}  // namespace zorb
