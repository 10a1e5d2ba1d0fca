/*
 * Checks how MusicText reads a music text one command at a time into tone entries, with MusicState
 * holding tempo, length, octave, articulation and mode between commands and between texts. The
 * helpers print entries as short strings, so that a whole text is compared in one line. A second
 * table lists texts that must fail, each with the site its RuntimeError has to carry. Reading a
 * note twice must give the same entries, which is checked by rewinding the reader.
 */
#include "console/music_text.h"

#include <gtest/gtest.h>

#include <string>

#include "console/music_sites.h"
#include "console/runtime_error.h"
#include "support/param_names.h"

namespace zorb {
namespace {

// Entries as "ticks@Hz" for sounding parts and pauses, "ticks~" for a note's silent tail.
std::string describe(const CommandEntries& entries) {
  std::string out;
  for (std::size_t i = 0; i < entries.count; ++i) {
    const ToneEntry& entry = entries.entries[i];
    if (!out.empty()) out += ' ';
    out += std::to_string(entry.ticks);
    out += entry.counts_as_note ? "@" + std::to_string(entry.frequency) : "~";
  }
  return out;
}

// Reads to the end of the text and joins the entries of its commands. The caller's state is
// changed in place, so a second call carries on with the settings of the first.
std::string play(std::string_view text, MusicState& state) {
  MusicText reader(text);
  std::string out;
  while (!reader.at_end()) {
    const std::string part = describe(reader.read_command(state));
    // Commands that only change settings give no entries, and must not leave a stray blank in the
    // result.
    if (!out.empty() && !part.empty()) out += ' ';
    out += part;
  }
  return out;
}

struct TextCase {
  const char* before;  // played first; only the settings it leaves matter
  const char* text;
  const char* entries;
};

class MusicTextEntries : public ::testing::TestWithParam<TextCase> {};

TEST_P(MusicTextEntries, QueuesTheseEntries) {
  MusicState state;
  // The result is dropped; the text is played for what it leaves in the state.
  play(GetParam().before, state);
  EXPECT_EQ(play(GetParam().text, state), GetParam().entries) << GetParam().text;
}

// Worked example: c8 at tempo 120 is 100 units, split into 87 and 12, which gives 130 and 18
// ticks. A length of 0 means the current length for a note, while p0 queues nothing. Note numbers
// count up from 1 at octave 0, so n34 is octave 2, index 9, or 440 Hz, and n0 is a pause of the
// current length without a tail. Blanks and tabs may stand inside a number.
INSTANTIATE_TEST_SUITE_P(
    Texts, MusicTextEntries,
    ::testing::Values(
        // Settings persist from one text to the next.
        TextCase{"", "o5 ede", "262@2637 37~ 262@2350 37~ 262@2637 37~"},
        TextCase{"t255 l62 o1 fcdefcefd", "o5 ede", "7@2637 7@2350 7@2637"},
        TextCase{"", "t255 l62 o1 fcdefcefd",
                 "7@175 7@131 7@147 7@165 7@175 7@131 7@165 7@175 7@147"},
        // Octaves, and their limits.
        TextCase{"t255 l62", "o1 g o2 g", "7@196 7@392"}, TextCase{"t255 l62", "o5 o4 g", "7@1568"},
        TextCase{"t255 l62 o0", "< c > c", "7@65 7@131"},
        TextCase{"t255 l62 o6", "> c < c", "7@4186 7@2093"},
        TextCase{"t255 l62", "o0 b o2 a o4 c o6 b", "7@123 7@440 7@1047 7@7902"},
        // Sharps and flats.
        TextCase{"t255 l62", "c# d- c+ d", "7@1109 7@1109 7@1109 7@1175"},
        TextCase{"t255 l62 o2", "a- g# b-", "7@415 7@415 7@466"},
        // Lengths, dots and articulation at tempo 120.
        TextCase{"", "c8", "130@1047 18~"}, TextCase{"", "c. c..", "393@1047 55~ 459@1047 64~"},
        TextCase{"", "ms c ml c mn c", "225@1047 75~ 300@1047 262@1047 37~"},
        TextCase{"t255 l62", "c0 c64 ml c64", "7@1047 6@1047 7@1047"},
        TextCase{"", "t32 l1 ml c", "4500@1047"},
        // Note numbers and pauses.
        TextCase{"t255 l62", "n34 n1 n84", "7@440 7@65 7@7902"},
        TextCase{"", "n0 n10;8 n10;8.", "300@0 130@110 18~ 196@110 27~"},
        TextCase{"", "p4 p4. p0 p0.", "300@0 450@0"}, TextCase{"", "ms n0 p8", "300@0 150@0"},
        // Semicolons, signs, blanks, tabs and case.
        TextCase{"", "t255; l62; c; d4; e;", "7@1047 123@1175 16~ 7@1319"},
        TextCase{"", "T2 5 5\tL 6 2 C", "7@1047"},
        TextCase{"", "o+2 a o-0 c", "262@440 37~ 262@65 37~"},
        TextCase{"", "l0004 c", "262@1047 37~"}, TextCase{"", "n00034  \t", "262@440 37~"},
        TextCase{"", "", ""}, TextCase{"", " \t ", ""},
        // Modes change settings only.
        TextCase{"", "mb mf ml mn ms", ""}),
    [](const auto& instance) {
      const TextCase& c = instance.param;
      // The same text can appear with different settings before it, as "o5 ede" does, and test
      // names within a suite have to be unique.
      const std::string before = *c.before == 0 ? "" : "_After_" + testing::text_name(c.before);
      return testing::text_name(c.text) + before;
    });

TEST(MusicText, SettingsPersistAndFollowTheTexts) {
  MusicState state;
  play("t200 l16 o2 ms mb", state);
  // The fields are tempo, length, octave, articulation and background mode; the second text may
  // change only the octave.
  EXPECT_EQ(state, (MusicState{200, 16, 2, Articulation::Staccato, true}));
  play("o3", state);
  EXPECT_EQ(state, (MusicState{200, 16, 3, Articulation::Staccato, true}));
}

TEST(MusicText, ReadingANoteAgainFromItsFirstCharacterGivesTheSameEntries) {
  MusicState state;
  MusicText reader("t255 c#16.. d");
  // Takes the tempo command, so that the position saved below lies in front of the note.
  reader.read_command(state);
  ASSERT_FALSE(reader.at_end());
  const std::size_t start = reader.position();
  const std::string first = describe(reader.read_command(state));
  reader.rewind_to(start);
  EXPECT_EQ(describe(reader.read_command(state)), first);
  // Length 16 at tempo 255 is 23 units, with two dots 23 + 11 + 5 = 39. That splits into 34 and 4,
  // or 51 and 6 ticks.
  EXPECT_EQ(first, "51@1109 6~");
  // The note's own length 16 must not become the current one: this note still has length 4.
  EXPECT_EQ(describe(reader.read_command(state)), "123@1175 16~");
}

struct FailureCase {
  const char* text;
  std::uint16_t site;
};

class MusicTextFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(MusicTextFailures, RaiseIllegalFunctionCallAtTheirSite) {
  MusicState state;
  try {
    play(GetParam().text, state);
    // Reached only if the whole text was read without an error.
    FAIL() << GetParam().text << " was accepted";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kIllegalFunctionCall);
    EXPECT_EQ(error.site().module, site_module::kMusic);
    EXPECT_EQ(error.site().offset, GetParam().site) << GetParam().text;
  }
}

using namespace music_site;
// One semicolon may follow a note or a number, but a second one, or one after a dot or an octave
// step, is read as a command and fails. Blanks do not end a number, so "n10 4" is 104 and out of
// range. In "c#-" the minus is taken as the sign of a length that has no digits. A fifth digit
// fails only if something other than blanks follows. A sharp on b or a flat on c does not move
// into the next octave.
INSTANTIATE_TEST_SUITE_P(
    Texts, MusicTextFailures,
    ::testing::Values(FailureCase{"x", kNoSuchCommand}, FailureCase{"h", kNoSuchCommand},
                      FailureCase{"4", kNoSuchCommand}, FailureCase{",", kNoSuchCommand},
                      FailureCase{";", kNoSuchCommand}, FailureCase{"c;;", kNoSuchCommand},
                      FailureCase{"c4.;", kNoSuchCommand}, FailureCase{"<;", kNoSuchCommand},
                      FailureCase{"c;4", kNoSuchCommand}, FailureCase{"o4\nc", kNoSuchCommand},
                      FailureCase{"x5", kNoSuchCommand}, FailureCase{"=", kNoSuchCommand},
                      FailureCase{"c\xe9", kNoSuchCommand},
                      // Missing numbers.
                      FailureCase{"t", kMissingNumber}, FailureCase{"t c", kMissingNumber},
                      FailureCase{"l", kMissingNumber}, FailureCase{"o+", kMissingNumber},
                      FailureCase{"n;", kMissingNumber}, FailureCase{"p", kMissingNumber},
                      FailureCase{"c#-", kMissingNumber},
                      // Numbers out of range.
                      FailureCase{"t31", kTempoRange}, FailureCase{"t256", kTempoRange},
                      FailureCase{"t300", kTempoRange}, FailureCase{"t-1", kTempoRange},
                      FailureCase{"l0", kLengthRange}, FailureCase{"l65", kLengthRange},
                      FailureCase{"o7", kOctaveRange}, FailureCase{"o-1", kOctaveRange},
                      FailureCase{"n85", kNoteNumberRange}, FailureCase{"n10 4", kNoteNumberRange},
                      FailureCase{"p65", kPauseRange}, FailureCase{"c65", kNoteLengthRange},
                      FailureCase{"n1;-4", kNoteLengthRange},
                      // A fifth digit with more text after it.
                      FailureCase{"t00120 c", kFifthDigit}, FailureCase{"t001200", kFifthDigit},
                      FailureCase{"t00120;", kFifthDigit},
                      // Sharps and flats outside the octave's twelve notes.
                      FailureCase{"b#", kNoSuchSharpOrFlat}, FailureCase{"c-", kNoSuchSharpOrFlat},
                      FailureCase{"e+", kNoSuchSharpOrFlat}, FailureCase{"f-", kNoSuchSharpOrFlat},
                      // Modes.
                      FailureCase{"m", kNoSuchMode}, FailureCase{"m x", kNoSuchMode},
                      FailureCase{"m1", kNoSuchMode}, FailureCase{"mc", kNoSuchMode}),
    [](const auto& instance) { return testing::text_name(instance.param.text); });

}  // namespace
}  // namespace zorb
