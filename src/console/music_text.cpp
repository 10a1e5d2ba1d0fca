/*
 * Parses a music text into queue entries, one command at a time. read_command takes the command's
 * letter and picks a reader, and the readers share pos_ and look at the text through peek and
 * take. Settings change the caller's MusicState at once, while notes and pauses become units and
 * then ticks. Since reading moves pos_, the parts of a command must be read in the order in which
 * they are written.
 */
#include "console/music_text.h"

#include <algorithm>

#include "console/music_duration.h"
#include "console/music_pitch.h"
#include "console/music_sites.h"

namespace zorb {

namespace {

constexpr int kMaxDigits = 4;
constexpr int kMaxNoteNumber = 84;
constexpr int kMaxLength = 64;
// Dots beyond this add nothing: every addition has been halved to 0.
constexpr int kMaxCountedDots = 32;

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}
bool is_digit(int c) {
  return c >= '0' && c <= '9';
}

// Takes an unsigned char so that bytes above 127 stay positive and cannot be mistaken for kEnd.
int upper(unsigned char c) {
  return (c >= 'a' && c <= 'z') ? c - 'a' + 'A' : c;
}

// Index in the octave (C = 0) of each letter A to G.
constexpr std::array<int, 7> kLetterIndex{9, 11, 0, 2, 4, 5, 7};
// Letters with a black key above (sharp) or below (flat) them within the octave.
bool has_sharp(int letter) {
  return letter != 'B' && letter != 'E';
}
bool has_flat(int letter) {
  return letter != 'C' && letter != 'F';
}

// A pause is a single entry that counts as a note, unlike the silent tail that sounded adds.
CommandEntries silence(int units) {
  CommandEntries out;
  out.entries[0] = ToneEntry{true, units_to_ticks(units), 0};
  out.count = 1;
  return out;
}

CommandEntries sounded(int units, int frequency, Articulation articulation) {
  const NoteSplit split = split_note(units, articulation);
  CommandEntries out;
  out.entries[0] = ToneEntry{true, units_to_ticks(split.sounding), frequency};
  out.count = 1;
  // Legato notes and very short ones have a tail of 0 and get no second entry, as an entry lasts
  // at least one tick.
  if (split.tail > 0) out.entries[out.count++] = ToneEntry{false, units_to_ticks(split.tail), 0};
  return out;
}

}  // namespace

// Looking already moves pos_ past blanks, so a plain ++pos_ after a peek that was not kEnd steps
// over exactly the character seen. It also means that "1 2" reads as the number 12.
int MusicText::peek() {
  while (pos_ < text_.size() && is_blank(text_[pos_])) ++pos_;
  if (pos_ == text_.size()) return kEnd;
  return upper(static_cast<unsigned char>(text_[pos_]));
}

int MusicText::take() {
  const int c = peek();
  if (c != kEnd) ++pos_;
  return c;
}

bool MusicText::at_end() {
  return peek() == kEnd;
}

bool MusicText::number_follows() {
  const int c = peek();
  return c == '+' || c == '-' || is_digit(c);
}

// An optional sign and digits; a semicolon right after the number goes with it.
int MusicText::read_number() {
  const bool negative = peek() == '-';
  if (negative || peek() == '+') ++pos_;
  if (!is_digit(peek())) music_site::fail(music_site::kMissingNumber);
  int value = 0;
  for (int digits = 1; is_digit(peek()); ++digits) {
    value = value * 10 + (take() - '0');
    // A fifth digit is only taken as the very end of the text.
    if (digits > kMaxDigits && !at_end()) music_site::fail(music_site::kFifthDigit);
  }
  if (peek() == ';') ++pos_;
  return negative ? -value : value;
}

int MusicText::read_in_range(int low, int high, std::uint16_t site) {
  const int value = read_number();
  if (value < low || value > high) music_site::fail(site);
  return value;
}

// A note's optional length: 0 when it gives none. A semicolon may stand in its place.
int MusicText::read_length() {
  // A written 0 is allowed and means the same as no length: the default one.
  if (number_follows()) return read_in_range(0, kMaxLength, music_site::kNoteLengthRange);
  if (peek() == ';') ++pos_;
  return 0;
}

int MusicText::read_dots() {
  int dots = 0;
  while (peek() == '.') {
    ++pos_;
    // Every dot is consumed, but the count stops growing at the cap.
    dots = std::min(dots + 1, kMaxCountedDots);
  }
  return dots;
}

int MusicText::read_note_units(const MusicState& state) {
  const int length = read_length();
  const int dots = read_dots();
  // At tempo 120, "C4." starts from 200 units and its dot adds 100, giving 300.
  return dotted_units(note_units(state.tempo, length == 0 ? state.default_length : length), dots);
}

int MusicText::read_note_index(int letter) {
  // The letter must be an upper-case A to G, which read_command has checked; the array access
  // itself checks nothing.
  const int index = kLetterIndex[static_cast<std::size_t>(letter - 'A')];
  const int c = peek();
  if (c != '#' && c != '+' && c != '-') return index;
  // A sign right after the letter belongs to the note and not to its length: "D-4" is D flat with
  // length 4.
  ++pos_;
  const bool sharp = c != '-';
  // Without this check B sharp would become index 12 and C flat -1, both outside the octave's
  // table.
  if (sharp ? !has_sharp(letter) : !has_flat(letter)) {
    music_site::fail(music_site::kNoSuchSharpOrFlat);
  }
  return sharp ? index + 1 : index - 1;
}

void MusicText::read_mode(MusicState& state) {
  switch (take()) {
    case 'L':
      state.articulation = Articulation::Legato;
      break;
    case 'N':
      state.articulation = Articulation::Normal;
      break;
    case 'S':
      state.articulation = Articulation::Staccato;
      break;
    case 'F':
      state.background = false;
      break;
    case 'B':
      state.background = true;
      break;
    default:
      music_site::fail(music_site::kNoSuchMode);
  }
}

CommandEntries MusicText::read_note(int letter, const MusicState& state) {
  const int index = read_note_index(letter);
  const int units = read_note_units(state);
  return sounded(units, note_frequency(state.octave, index), state.articulation);
}

// The number fixes the pitch by itself and ignores the current octave: 1 is C of octave 0, and 49
// gives 48 / 12 = octave 4, index 0. A length needs a separator, as in "N49;8", because further
// digits would join the number.
CommandEntries MusicText::read_note_number(const MusicState& state) {
  const int number = read_in_range(0, kMaxNoteNumber, music_site::kNoteNumberRange);
  const int units = read_note_units(state);
  if (number == 0) return silence(units);
  const int frequency =
      note_frequency((number - 1) / kNotesPerOctave, (number - 1) % kNotesPerOctave);
  return sounded(units, frequency, state.articulation);
}

CommandEntries MusicText::read_pause(const MusicState& state) {
  const int length = read_in_range(0, kMaxLength, music_site::kPauseRange);
  const int dots = read_dots();
  // The dots have been read by now, so they are not left over as the next command. Returning here
  // also keeps a length of 0 from being a divisor in note_units.
  if (length == 0) return CommandEntries{};
  return silence(dotted_units(note_units(state.tempo, length), dots));
}

CommandEntries MusicText::read_command(MusicState& state) {
  const int c = take();
  switch (c) {
    case 'T':
      state.tempo = read_in_range(32, 255, music_site::kTempoRange);
      break;
    case 'L':
      state.default_length = read_in_range(1, kMaxLength, music_site::kLengthRange);
      break;
    case 'O':
      state.octave = read_in_range(0, kTopOctave, music_site::kOctaveRange);
      break;
    case '<':
      state.octave = std::max(state.octave - 1, 0);
      break;
    case '>':
      state.octave = std::min(state.octave + 1, kTopOctave);
      break;
    case 'M':
      read_mode(state);
      break;
    case 'N':
      return read_note_number(state);
    case 'P':
      return read_pause(state);
    default:
      if (c >= 'A' && c <= 'G') return read_note(c, state);
      music_site::fail(music_site::kNoSuchCommand);
  }
  // The player takes an empty result as fully queued, so a command that changes a setting is not
  // read again when the queue is full; a repeated ">" would go up twice.
  return CommandEntries{};
}

}  // namespace zorb
