/*
 * Feeds terminal byte sequences to the decoder and compares the resulting events, turned into
 * short readable strings, with the expected PC keys. The table tests send chunks 1 ms apart and
 * then force a timeout, so whatever is still pending comes out. The escape tests step the clock by
 * hand, because a lone Esc can be told from the start of a sequence only by waiting. Decoder state
 * carries over from one feed to the next, and feeding and expiring share the same clock.
 */
#include "console/key_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zorb {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// A readable line per event: "a", "<13>", "NUL 75", "release left", "kitty reply", "DA reply",
// "cursor at 5,2".
std::string describe(const KeyEvent& event) {
  // The kind is tested before the text, so a reply can't be mistaken for a release, which is
  // recognised by its empty text.
  if (event.kind == KeyEvent::Kind::kKeyboardProtocolReply) return "kitty reply";
  if (event.kind == KeyEvent::Kind::kDeviceAttributesReply) return "DA reply";
  if (event.kind == KeyEvent::Kind::kCursorPositionReply) {
    return "cursor at " + std::to_string(event.row) + "," + std::to_string(event.column);
  }
  const std::string& t = event.text;
  if (t.empty()) {
    // Indexed by the numeric value of Arrow, so the names must stay in the order of that enum.
    static const char* const kArrows[] = {"none", "left", "right", "up", "down"};
    return std::string("release ") + kArrows[static_cast<int>(event.arrow)];
  }
  // Where char is signed, a byte such as 0xe9 would print as -23 without the cast; with it the
  // result is 233.
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  // Two bytes mean an extended key: a zero byte, then the code that is printed. The zero itself
  // isn't checked.
  if (t.size() == 2) return "NUL " + std::to_string(byte(t[1]));
  // Space (32) falls outside the range on purpose, so it shows up as "<32>" in the expected lists.
  if (byte(t[0]) > 32 && byte(t[0]) < 127) return t;
  return "<" + std::to_string(byte(t[0])) + ">";
}

// Feeds each chunk as one read, 1 ms apart, then lets any unfinished sequence time out.
std::vector<std::string> decode(const std::vector<std::string>& chunks) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  std::int64_t now = 0;
  for (const std::string& chunk : chunks) {
    decoder.feed(chunk, now, events);
    now += kNanosPerMilli;
  }
  // By now the clock is 1 ms past the last chunk, so adding the whole timeout is sure to pass the
  // deadline of a pending sequence.
  decoder.expire(now + KeyDecoder::kEscapeTimeoutNs, events);
  std::vector<std::string> lines;
  for (const KeyEvent& event : events) lines.push_back(describe(event));
  return lines;
}

// One table row. The name also becomes the test's suffix, so it must be unique within its suite
// and use only letters, digits and underscores.
struct Case {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> keys;
};

// GoogleTest finds this by argument-dependent lookup and prints the name instead of the raw bytes
// of the struct.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

TEST_P(KeyDecoderTable, GivesThePcKeys) {
  EXPECT_THAT(decode(GetParam().chunks), ElementsAreArray(GetParam().keys));
}

// A hex escape takes in every hex digit that follows it. "\x1b[" and "\x1bO" end where they
// should, but Esc before e, E or 1 has to be split into two literals, as in the Alt rows below.
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

// A character is one key however many bytes it has: C3 A9 is U+00E9 and gives the single byte 233,
// while E2 82 AC is U+20AC, too large for a byte, and gives "?". A lead byte without its
// continuation comes out as itself, and the byte after it is still decoded as a key.
INSTANTIATE_TEST_SUITE_P(
    PlainBytes, KeyDecoderTable,
    ::testing::Values(Case{"letters_and_space", {"e E "}, {"e", "<32>", "E", "<32>"}},
                      Case{"controls_stay_codes", {"\r\t\x03\x1a"}, {"<13>", "<9>", "<3>", "<26>"}},
                      Case{"backspace_is_8", {"\x7f\x08"}, {"<8>", "<8>"}},
                      Case{"nul_is_ctrl_at", {std::string(1, '\0')}, {"NUL 3"}},
                      Case{"utf8_character_is_one_key", {"\xc3\xa9x"}, {"<233>", "x"}},
                      Case{"wide_character_is_one_key", {"\xe2\x82\xac"}, {"?"}},
                      Case{"stray_continuation_byte", {"\xa9"}, {"<169>"}},
                      Case{"broken_utf8_keeps_next_key",
                           {"\xc3"
                            "a"},
                           {"<195>", "a"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The modifier parameter is one plus a bit mask of Shift 1, Alt 2 and Ctrl 4, so "1;5D" is
// Ctrl+Left (115) and "1;3A" is Alt+Up (152). The tilde numbers have gaps: 15 is F5, but 17 is F6
// and 23 is F11. Unknown but complete sequences give no event, and a control byte inside a
// sequence abandons it and is itself delivered.
INSTANTIATE_TEST_SUITE_P(
    XtermForms, KeyDecoderTable,
    ::testing::Values(
        Case{"arrows_csi",
             {kCsi + "A" + kCsi + "D" + kCsi + "C" + kCsi + "B"},
             {"NUL 72", "NUL 75", "NUL 77", "NUL 80"}},
        Case{"arrows_ss3", {kSs3 + "A" + kSs3 + "D"}, {"NUL 72", "NUL 75"}},
        Case{"home_end_letters",
             {kCsi + "H" + kCsi + "F" + kSs3 + "H" + kSs3 + "F"},
             {"NUL 71", "NUL 79", "NUL 71", "NUL 79"}},
        Case{"editing_block_tilde",
             {kCsi + "1~" + kCsi + "2~" + kCsi + "3~" + kCsi + "4~" + kCsi + "5~" + kCsi + "6~"},
             {"NUL 71", "NUL 82", "NUL 83", "NUL 79", "NUL 73", "NUL 81"}},
        Case{"f1_to_f4_ss3",
             {kSs3 + "P" + kSs3 + "Q" + kSs3 + "R" + kSs3 + "S"},
             {"NUL 59", "NUL 60", "NUL 61", "NUL 62"}},
        Case{"f5_to_f12_tilde",
             {kCsi + "15~" + kCsi + "17~" + kCsi + "18~" + kCsi + "19~" + kCsi + "20~" + kCsi +
              "21~" + kCsi + "23~" + kCsi + "24~"},
             {"NUL 63", "NUL 64", "NUL 65", "NUL 66", "NUL 67", "NUL 68", "NUL 133", "NUL 134"}},
        Case{"modified_keys",
             {kCsi + "1;5D" + kCsi + "1;3A" + kCsi + "1;2P" + kCsi + "15;5~" + kCsi + "24;2~"},
             {"NUL 115", "NUL 152", "NUL 84", "NUL 98", "NUL 136"}},
        Case{"shift_tab", {kCsi + "Z"}, {"NUL 15"}},
        Case{"keypad_application_mode", {kSs3 + "p" + kSs3 + "M" + kSs3 + "k"}, {"0", "<13>", "+"}},
        Case{"alt_letters_by_esc_prefix",
             {"\x1b"
              "e\x1b"
              "E\x1bq\x1bm"},
             {"NUL 18", "NUL 18", "NUL 16", "NUL 50"}},
        Case{"alt_digit",
             {"\x1b"
              "1"},
             {"NUL 120"}},
        Case{"unknown_sequences_vanish",
             {kCsi + "200~" + kCsi + "?1;2$y" + kCsi + ">1;2c" + "x"},
             {"x"}},
        Case{"broken_sequence_keeps_next_key", {kCsi + "1\x03"}, {"<3>"}}),
    [](const auto& info) { return std::string(info.param.name); });

// The number before "u" is a key code, and the part after the colon in the modifier field is the
// action: 1 press, 2 repeat, 3 release. In "99;5u", 5 means Ctrl and c (99) becomes 99 - 96 = 3.
// "97:65;2u" carries the shifted code 65, hence "A". Only an arrow's release gives an event; other
// releases give none.
INSTANTIATE_TEST_SUITE_P(
    KittyForms, KeyDecoderTable,
    ::testing::Values(
        Case{"esc_enter_tab_backspace",
             {kCsi + "27u" + kCsi + "13u" + kCsi + "9u" + kCsi + "127u"},
             {"<27>", "<13>", "<9>", "<8>"}},
        Case{"ctrl_letters", {kCsi + "99;5u" + kCsi + "122;5u"}, {"<3>", "<26>"}},
        Case{"alt_letters", {kCsi + "101;3u" + kCsi + "109;3u"}, {"NUL 18", "NUL 50"}},
        Case{"shifted_letter", {kCsi + "97:65;2u"}, {"A"}},
        Case{"releases_type_nothing", {kCsi + "27;1:3u" + kCsi + "99;5:3u"}, {}},
        Case{"repeats_are_typed", {kCsi + "13;1:2u"}, {"<13>"}},
        Case{"arrow_press_repeat_release",
             {kCsi + "D" + kCsi + "1;1:2D" + kCsi + "1;1:3D"},
             {"NUL 75", "NUL 75", "release left"}},
        Case{"f3_tilde_form", {kCsi + "13~"}, {"NUL 61"}},
        Case{"keypad_digits_and_arrows",
             {kCsi + "57400u" + kCsi + "57417u" + kCsi + "57414u"},
             {"1", "NUL 75", "<13>"}},
        Case{"ctrl_pause_is_ctrl_break", {kCsi + "57362;5u" + kCsi + "57362u"}, {"NUL 0"}},
        Case{"modifier_keys_type_nothing", {kCsi + "57441u" + kCsi + "57442;5u"}, {}}),
    [](const auto& info) { return std::string(info.param.name); });

// The chunks come 1 ms apart, well inside the 50 ms timeout, so the decoder has to keep a partial
// sequence or character between feeds and produce nothing until its last byte.
INSTANTIATE_TEST_SUITE_P(
    SplitAcrossReads, KeyDecoderTable,
    ::testing::Values(
        Case{"csi_split_everywhere", {"\x1b", "[", "1", ";", "5", "D"}, {"NUL 115"}},
        Case{"ss3_split", {"\x1bO", "P"}, {"NUL 59"}},
        Case{"kitty_split", {"\x1b[9", "9;5", "u"}, {"<3>"}},
        Case{"utf8_split", {"\xe2", "\x82", "\xac"}, {"?"}},
        Case{"reply_split", {"\x1b[?", "1u", "\x1b[?62;", "22c"}, {"kitty reply", "DA reply"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Replies come out in sequence with the keys around them, so typing that arrives next to a reply
// keeps its place. The cursor reply uses the first two numbers as row and column and tolerates a
// third.
INSTANTIATE_TEST_SUITE_P(
    Replies, KeyDecoderTable,
    ::testing::Values(Case{"kitty_flags_reply",
                           {"a\x1b[?0u"
                            "b"},
                           {"a", "kitty reply", "b"}},
                      Case{"device_attributes_reply", {"\x1b[?64;1;2;6;22c"}, {"DA reply"}},
                      Case{"replies_between_arrows",
                           {kCsi + "D\x1b[?3u\x1b[?62c" + kCsi + "C"},
                           {"NUL 75", "kitty reply", "DA reply", "NUL 77"}},
                      // Not Shift+F3 (CSI 1 ; 2 R): the extended form with its question mark.
                      Case{"cursor_position_reply",
                           {"\x1b[?5;2R", "\x1b[?12;3;1R", "\x1b[1;2R"},
                           {"cursor at 5,2", "cursor at 12,3", "NUL 86"}}),
    [](const auto& info) { return std::string(info.param.name); });

// Esc alone, with the clock stepped by hand.
struct Timed {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  // Returns only the events of this step, since the list is cleared each time. Feeding comes
  // before expiring, so bytes arriving at this moment can still complete a sequence. An empty feed
  // must not move the deadline, or stepping the clock would keep a lone Esc pending.
  std::vector<std::string> at(std::int64_t now_ms, const std::string& bytes = "") {
    decoder.feed(bytes, now_ms * kNanosPerMilli, events);
    decoder.expire(now_ms * kNanosPerMilli, events);
    std::vector<std::string> lines;
    for (const KeyEvent& event : events) lines.push_back(describe(event));
    events.clear();
    return lines;
  }
};

TEST(KeyDecoderEscape, LoneEscIsEscOnlyAfterFiftyMilliseconds) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  // The deadline is inclusive: nothing comes at 49 ms, the key comes at 50, and -1 then means that
  // nothing is pending.
  EXPECT_EQ(t.decoder.deadline_ns(), 50 * kNanosPerMilli);
  EXPECT_THAT(t.at(49), IsEmpty());
  EXPECT_THAT(t.at(50), ElementsAre("<27>"));
  EXPECT_EQ(t.decoder.deadline_ns(), -1);
}

TEST(KeyDecoderEscape, SequenceCompletedBeforeTheTimeoutIsOneKey) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_THAT(t.at(40, "[A"), ElementsAre("NUL 72"));
}

TEST(KeyDecoderEscape, TimeoutCountsFromTheLastByteOfTheSequence) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_THAT(t.at(30, "["), IsEmpty());
  // The "[" at 30 ms moved the deadline from 50 to 80, so nothing is due yet.
  EXPECT_THAT(t.at(60), IsEmpty());
  EXPECT_THAT(t.at(80), ElementsAre("NUL 26"));  // Alt+[
}

TEST(KeyDecoderEscape, EscThenKeyAfterTheTimeoutAreTwoKeys) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_THAT(t.at(60), ElementsAre("<27>"));
  // The Esc has already been delivered, so this is a plain e and not Alt+E, which would be "NUL
  // 18".
  EXPECT_THAT(t.at(61, "e"), ElementsAre("e"));
}

TEST(KeyDecoderEscape, TwoEscsTogetherAreTwoEscKeys) {
  Timed t;
  // The second Esc settles the first at once, then waits for its own timeout.
  EXPECT_THAT(t.at(0, "\x1b\x1b"), ElementsAre("<27>"));
  EXPECT_THAT(t.at(50), ElementsAre("<27>"));
}

TEST(KeyDecoderEscape, EndlessSequenceIsDroppedNotHeld) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b[" + std::string(100, '1')), IsEmpty());
  // An x would end a sequence that was still open and vanish with it, so getting it back as a key
  // shows that the long one was given up.
  EXPECT_THAT(t.at(1, "x"), ElementsAre("x"));
  EXPECT_EQ(t.decoder.deadline_ns(), -1);
}

TEST(KeyDecoderArrows, ReportArrowAndActionForTheKeyboardJoystick) {
  KeyDecoder decoder;
  std::vector<KeyEvent> events;
  decoder.feed("\x1b[D\x1b[1;1:2C\x1b[1;1:3C\x1b[B", 0, events);
  // Stops the test here on a wrong count, since the lines below index the vector unchecked.
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].arrow, Arrow::kLeft);
  EXPECT_EQ(events[0].action, KeyAction::kPress);
  EXPECT_EQ(events[1].arrow, Arrow::kRight);
  EXPECT_EQ(events[1].action, KeyAction::kRepeat);
  EXPECT_EQ(events[2].action, KeyAction::kRelease);
  EXPECT_EQ(events[3].arrow, Arrow::kDown);
}

}  // namespace
}  // namespace zorb
