/*
 * Sends terminal input bytes through KeyDecoder and compares the resulting events, turned into
 * short strings by describe(), with the expected ones. The table suites share one test body and go
 * through decode(), which steps a made-up clock 1 ms per read and then lets the timeout pass. The
 * escape tests set the time themselves: Timed calls feed() and expire() at each given millisecond,
 * while arrived() calls feed() alone, so that only the arrival times can part one key from the
 * next. The decoder holds unfinished sequences between calls, so each run starts with a new one.
 */
#include "vt/key_decoder.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/param_names.h"

namespace zorb::host {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

// Two bytes are an extended key, NUL and then a code, and only the code is printed: NUL and 'K'
// give "NUL 75". An empty text would come out as "<0>", which is why describe() deals with a
// release that has no text before calling this.
std::string describe_text(const std::string& t) {
  // char may be signed: without the cast the byte 0x82 could print as -126 instead of 130.
  const auto byte = [](char c) { return static_cast<unsigned char>(c); };
  if (t.size() == 2) return "NUL " + std::to_string(byte(t[1]));
  // Space and DEL lie outside the range on purpose, so that a typed space shows as "<32>" in an
  // expectation and can't be overlooked.
  if (byte(t[0]) > 32 && byte(t[0]) < 127) return t;
  return "<" + std::to_string(byte(t[0])) + ">";
}

// A readable line per event: "a", "<13>", "NUL 75", "release left", "release 1", "kitty reply",
// "DA reply", "cursor at 5,2", "cursor at 1,2 or NUL 86".
std::string describe(const TerminalEvent& event) {
  // The replies are sorted out by kind first, so that the key fields are read below only for
  // events that are keys.
  if (event.kind == TerminalEvent::Kind::kKeyboardProtocolReply) return "kitty reply";
  if (event.kind == TerminalEvent::Kind::kDeviceAttributesReply) return "DA reply";
  if (event.kind == TerminalEvent::Kind::kCursorPositionReply) {
    // The key's text counts only when may_be_key is set; CSI 1;2 R then gives both readings in one
    // line, "cursor at 1,2 or NUL 86".
    return "cursor at " + std::to_string(event.row) + "," + std::to_string(event.column) +
           (event.may_be_key ? " or " + describe_text(event.key.text) : "");
  }
  const std::string& t = event.key.text;
  if (event.key.action == KeyAction::kRelease) {
    // Indexed by the value of Arrow, so the names must stay in that enum's order, and a new value
    // needs a name here.
    static const char* const kArrows[] = {"none", "left", "right", "up", "down"};
    // An arrow's release carries no text, so its name comes from the arrow field; other releases
    // print the plain key's text.
    return "release " + (t.empty() ? kArrows[static_cast<int>(event.key.arrow)] : describe_text(t));
  }
  // Press and repeat print alike; a test that must tell them apart has to read key.action itself.
  return describe_text(t);
}

// Feeds each chunk as one read, 1 ms apart, then lets any unfinished sequence time out.
std::vector<std::string> decode(const std::vector<std::string>& chunks) {
  // One decoder serves all the chunks, so a sequence begun in one read can be finished by the
  // next.
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  std::int64_t now = 0;
  for (const std::string& chunk : chunks) {
    decoder.feed(chunk, now, events);
    now += kNanosPerMilli;
  }
  // By now the clock stands 1 ms past the last read, so this lies beyond the timeout of whatever
  // is pending. Without it a case that ends in the middle of a sequence, such as the UTF-8
  // character cut short, would lose its last key.
  decoder.expire(now + KeyDecoder::kEscapeTimeoutNs, events);
  std::vector<std::string> lines;
  lines.reserve(events.size());
  for (const TerminalEvent& event : events) lines.push_back(describe(event));
  return lines;
}

// One table row: each string in chunks is a separate read, and keys holds the describe() lines in
// order. An empty keys list says that the input must give no event at all.
struct Case {
  const char* name;
  std::vector<std::string> chunks;
  std::vector<std::string> keys;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of Case; a
// failure then shows the row's name instead of a dump of the struct's bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

class KeyDecoderTable : public ::testing::TestWithParam<Case> {};

// ElementsAreArray compares number and order too, so a stray extra key fails a row just as a
// missing one does.
TEST_P(KeyDecoderTable, GivesThePcKeys) {
  EXPECT_THAT(decode(GetParam().chunks), ElementsAreArray(GetParam().keys));
}

// These are std::string and not character arrays so that the rows can join them to literals with
// +.
const std::string kCsi = "\x1b[";
const std::string kSs3 = "\x1bO";

// A literal is split after a hex escape when the next character is itself a hex digit: "\xc3a"
// would be read as one escape. The malformed rows also fix how many keys come out: the surrogate
// ED A0 80 gives one "?" for each of its three bytes, while E2 82, a good beginning that is cut
// short, gives a single "?" for both.
INSTANTIATE_TEST_SUITE_P(
    PlainBytes, KeyDecoderTable,
    ::testing::Values(
        Case{"LettersAndSpace", {"e E "}, {"e", "<32>", "E", "<32>"}},
        Case{"ControlsStayCodes", {"\r\t\x03\x1a"}, {"<13>", "<9>", "<3>", "<26>"}},
        Case{"BackspaceIs8", {"\x7f\x08"}, {"<8>", "<8>"}},
        Case{"NulIsCtrlAt", {std::string(1, '\0')}, {"NUL 3"}},
        Case{"Utf8CharacterIsOneKey", {"\xc3\xa9x"}, {"<130>", "x"}},
        Case{"WideCharacterIsOneKey", {"\xe2\x82\xac"}, {"?"}},
        // Malformed UTF-8 is U+FFFD's key, which the code page lacks.
        Case{"StrayContinuationByte", {"\xa9\x80"}, {"?", "?"}},
        Case{"BrokenUtf8KeepsNextKey",
             {"\xc3"
              "a"},
             {"?", "a"}},
        Case{"OverlongNulIsNoCtrlAt", {"\xc0\x80"}, {"?", "?"}},
        Case{"SurrogateIsReplaced", {"\xed\xa0\x80"}, {"?", "?", "?"}},
        Case{"BeyondTheLastCodeIsReplaced", {"\xf4\x90\x80\x80"}, {"?", "?", "?", "?"}},
        Case{"CharacterCutShortByTheTimeout", {"\xe2\x82"}, {"?"}}),
    testing::ByName());

// The modifier parameter is 1 plus a sum of bits: Shift 1, Alt 2, Ctrl 4, system key 8, Caps Lock
// 64. So in CSI 1;13 D, 13 - 1 = 12 is Ctrl and the system key; the latter is dropped and
// Ctrl+Left, NUL 115, remains. In the SS3 form a lone number is already the modifier: "2P" is
// Shift+F1, NUL 84.
INSTANTIATE_TEST_SUITE_P(
    XtermForms, KeyDecoderTable,
    ::testing::Values(
        Case{"ArrowsCsi",
             {kCsi + "A" + kCsi + "D" + kCsi + "C" + kCsi + "B"},
             {"NUL 72", "NUL 75", "NUL 77", "NUL 80"}},
        Case{"ArrowsSs3", {kSs3 + "A" + kSs3 + "D"}, {"NUL 72", "NUL 75"}},
        Case{"HomeEndLetters",
             {kCsi + "H" + kCsi + "F" + kSs3 + "H" + kSs3 + "F"},
             {"NUL 71", "NUL 79", "NUL 71", "NUL 79"}},
        Case{"EditingBlockTilde",
             {kCsi + "1~" + kCsi + "2~" + kCsi + "3~" + kCsi + "4~" + kCsi + "5~" + kCsi + "6~"},
             {"NUL 71", "NUL 82", "NUL 83", "NUL 79", "NUL 73", "NUL 81"}},
        Case{"F1ToF4Ss3",
             {kSs3 + "P" + kSs3 + "Q" + kSs3 + "R" + kSs3 + "S"},
             {"NUL 59", "NUL 60", "NUL 61", "NUL 62"}},
        Case{"F5ToF12Tilde",
             {kCsi + "15~" + kCsi + "17~" + kCsi + "18~" + kCsi + "19~" + kCsi + "20~" + kCsi +
              "21~" + kCsi + "23~" + kCsi + "24~"},
             {"NUL 63", "NUL 64", "NUL 65", "NUL 66", "NUL 67", "NUL 68", "NUL 133", "NUL 134"}},
        Case{"LinuxConsoleF1ToF5",
             {kCsi + "[A" + kCsi + "[B" + kCsi + "[C" + kCsi + "[D" + kCsi + "[E"},
             {"NUL 59", "NUL 60", "NUL 61", "NUL 62", "NUL 63"}},
        Case{"Ss3WithModifiers",
             {kSs3 + "2P" + kSs3 + "1;5A" + kSs3 + "5D"},
             {"NUL 84", "NUL 141", "NUL 115"}},
        // No byte of a sequence whose key is unknown is typed: "2" would fire, "E" would quit.
        Case{"UnknownKeysOfKnownFormsVanishWhole",
             {kCsi + "[Z" + kSs3 + "2z" + kSs3 + "1;2G" + "x"},
             {"x"}},
        Case{"ModifiedKeys",
             {kCsi + "1;5D" + kCsi + "1;3A" + kCsi + "1;2P" + kCsi + "15;5~" + kCsi + "24;2~"},
             {"NUL 115", "NUL 152", "NUL 84", "NUL 98", "NUL 136"}},
        // The system key and the lock keys are no PC modifier: the key comes as without them.
        Case{"SystemAndLockModifiersChangeNoKey",
             {kCsi + "1;9D" + kCsi + "1;13D" + kSs3 + "9P" + kCsi + "15;65~"},
             {"NUL 75", "NUL 115", "NUL 59", "NUL 63"}},
        Case{"ShiftTab", {kCsi + "Z"}, {"NUL 15"}},
        Case{"KeypadApplicationMode", {kSs3 + "p" + kSs3 + "M" + kSs3 + "k"}, {"0", "<13>", "+"}},
        Case{"AltLettersByEscPrefix",
             {"\x1b"
              "e\x1b"
              "E\x1bq\x1bm"},
             {"NUL 18", "NUL 18", "NUL 16", "NUL 50"}},
        Case{"AltDigit",
             {"\x1b"
              "1"},
             {"NUL 120"}},
        Case{"UnknownSequencesVanish",
             {kCsi + "200~" + kCsi + "?1;2$y" + kCsi + ">1;2c" + "x"},
             {"x"}},
        Case{"BrokenSequenceKeepsNextKey", {kCsi + "1\x03"}, {"<3>"}}),
    testing::ByName());

// The fields are key code, optionally a colon and the shifted code, then the modifiers and, after
// another colon, the event: 1 press, 2 repeat, 3 release. CSI 99;5u is Ctrl+C and types code 3,
// but its release 99;5:3u is named by the plain key, "release c". In 97;69u, 69 - 1 = 68 is Ctrl
// and Caps Lock, hence code 1. Pause gives a key only with Ctrl: the second sequence of that row
// adds nothing.
INSTANTIATE_TEST_SUITE_P(
    KittyForms, KeyDecoderTable,
    ::testing::Values(Case{"EscEnterTabBackspace",
                           {kCsi + "27u" + kCsi + "13u" + kCsi + "9u" + kCsi + "127u"},
                           {"<27>", "<13>", "<9>", "<8>"}},
                      Case{"CtrlLetters", {kCsi + "99;5u" + kCsi + "122;5u"}, {"<3>", "<26>"}},
                      Case{"AltLetters", {kCsi + "101;3u" + kCsi + "109;3u"}, {"NUL 18", "NUL 50"}},
                      Case{"ShiftedLetter", {kCsi + "97:65;2u"}, {"A"}},
                      Case{"ReleasesNameTheirPlainKey",
                           {kCsi + "27;1:3u" + kCsi + "99;5:3u" + kCsi + "49;3:3u"},
                           {"release <27>", "release c", "release 1"}},
                      Case{"RepeatsAreTyped", {kCsi + "13;1:2u"}, {"<13>"}},
                      Case{"ArrowPressRepeatRelease",
                           {kCsi + "D" + kCsi + "1;1:2D" + kCsi + "1;1:3D"},
                           {"NUL 75", "NUL 75", "release left"}},
                      Case{"F3TildeForm", {kCsi + "13~"}, {"NUL 61"}},
                      Case{"KeypadDigitsAndArrows",
                           {kCsi + "57400u" + kCsi + "57417u" + kCsi + "57414u"},
                           {"1", "NUL 75", "<13>"}},
                      Case{
                          "CtrlPauseIsCtrlBreak", {kCsi + "57362;5u" + kCsi + "57362u"}, {"NUL 0"}},
                      Case{"SystemAndLockModifiersChangeNoKey",
                           {kCsi + "97;9u" + kCsi + "97;69u" + kCsi + "1;9:3D" + kCsi + "57400;9u"},
                           {"a", "<1>", "release left", "1"}},
                      Case{"ModifierKeysTypeNothing", {kCsi + "57441u" + kCsi + "57442;5u"}, {}}),
    testing::ByName());

// decode() spaces the reads 1 ms apart, far below the timeout, so the decoder has to keep the
// partial sequence. Six reads for one Ctrl+Left must give one event, not an Esc followed by typed
// characters.
INSTANTIATE_TEST_SUITE_P(
    SplitAcrossReads, KeyDecoderTable,
    ::testing::Values(
        Case{"CsiSplitEverywhere", {"\x1b", "[", "1", ";", "5", "D"}, {"NUL 115"}},
        Case{"Ss3Split", {"\x1bO", "P"}, {"NUL 59"}},
        Case{"KittySplit", {"\x1b[9", "9;5", "u"}, {"<3>"}},
        Case{"Utf8Split", {"\xe2", "\x82", "\xac"}, {"?"}},
        Case{"ReplySplit", {"\x1b[?", "1u", "\x1b[?62;", "22c"}, {"kitty reply", "DA reply"}}),
    testing::ByName());

// Replies arrive in the same stream as keys and must keep their place among them. The question
// mark tells CSI ? 0 u, a reply, from CSI 13 u, a key. The third number of an extended cursor
// report doesn't show up in the row and column.
INSTANTIATE_TEST_SUITE_P(
    Replies, KeyDecoderTable,
    ::testing::Values(Case{"KittyFlagsReply",
                           {"a\x1b[?0u"
                            "b"},
                           {"a", "kitty reply", "b"}},
                      Case{"DeviceAttributesReply", {"\x1b[?64;1;2;6;22c"}, {"DA reply"}},
                      Case{"RepliesBetweenArrows",
                           {kCsi + "D\x1b[?3u\x1b[?62c" + kCsi + "C"},
                           {"NUL 75", "kitty reply", "DA reply", "NUL 77"}},
                      // The extended form with its question mark is an answer; the plain one may
                      // be Shift+F3 (CSI 1 ; 2 R) as well.
                      Case{"CursorPositionReply",
                           {"\x1b[?5;2R", "\x1b[?12;3;1R", "\x1b[1;2R"},
                           {"cursor at 5,2", "cursor at 12,3", "cursor at 1,2 or NUL 86"}}),
    testing::ByName());

// The string terminator, ESC and a backslash. In the rows below BEL ends a title and an SOS string
// as well, CAN cancels a string, and a new CSI cuts one off and is still decoded. After CSI M
// exactly three raw bytes belong to the mouse report, whatever they are: of "e", "E", "e", "q"
// only the "q" is typed.
const std::string kSt = "\x1b\\";

// What the terminal sends that is no key: every byte of it is consumed, and the keys around it
// stay keys.
INSTANTIATE_TEST_SUITE_P(
    TerminalStrings, KeyDecoderTable,
    ::testing::Values(
        Case{"TitleEndingInEAndBel",
             {"a\x1b]0;title e\x07"
              "b"},
             {"a", "b"}},
        Case{"OscEndedBySt", {"\x1b]11;rgb:0000/0000/0000" + kSt + "x"}, {"x"}},
        Case{"DcsApcPmSos",
             {"\x1bP1$r0m" + kSt + "\x1b_Gi=1;OK" + kSt + "\x1b^pm e" + kSt + "\x1bXsos E\x07" +
              "y"},
             {"y"}},
        Case{"StringSplitAcrossReads", {"\x1b]", "0;ti", "tle E", "\x1b", "\\z"}, {"z"}},
        Case{"StringCutOffByAKeySequence", {"\x1b]0;title e" + kCsi + "D"}, {"NUL 75"}},
        Case{"StringCancelledByCan", {"\x1bPdata e\x18q"}, {"q"}},
        Case{"CsiOfAnyLength",
             {kCsi + std::string(200, '9') + ";" + std::string(100, '1') + "m" + "k"},
             {"k"}},
        Case{"LongCsiSplitAcrossReads",
             {kCsi + std::string(70, '1'), std::string(70, '2'), "Ex"},
             {"x"}},
        Case{"X10MouseReport", {kCsi + "M" + " !\"" + "e"}, {"e"}},
        Case{"X10MouseReportSplit", {kCsi + "M", "e", "E", "e", "q"}, {"q"}},
        Case{"SgrMouseReports", {kCsi + "<0;12;5M" + kCsi + "<0;12;5m" + "w"}, {"w"}},
        Case{"FocusReports", {kCsi + "I" + kCsi + "O" + "v"}, {"v"}},
        Case{"PasteMarkersAroundPastedKeys", {kCsi + "200~" + "ab" + kCsi + "201~"}, {"a", "b"}},
        Case{"AltOfAnIntroducerAlone",
             {"\x1b"
              "P"},
             {"NUL 25"}},
        Case{"AltOfAnIntroducerCutOffByAKey", {"\x1b]" + kCsi + "D"}, {"NUL 27", "NUL 75"}}),
    testing::ByName());

// Esc alone, with the clock stepped by hand.
struct Timed {
  // Kept for the whole test, so that what one call to at() leaves pending meets the next call's
  // time.
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  // Feeds and then expires at the same moment. With no bytes given, only the clock moves; such an
  // empty feed must not restart the timeout.
  std::vector<std::string> at(std::int64_t now_ms, const std::string& bytes = "") {
    decoder.feed(bytes, now_ms * kNanosPerMilli, events);
    decoder.expire(now_ms * kNanosPerMilli, events);
    std::vector<std::string> lines;
    for (const TerminalEvent& event : events) lines.push_back(describe(event));
    // Each call returns just the events that are new since the one before.
    events.clear();
    return lines;
  }
};

// The deadline is an absolute time, 50 ms after the Esc at 0. At 49 ms the Esc could still begin a
// sequence; at 50 ms it is a key and no deadline remains.
TEST(KeyDecoderEscape, LoneEscIsEscOnlyAfterFiftyMilliseconds) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_EQ(t.decoder.deadline_ns(), 50 * kNanosPerMilli);
  EXPECT_THAT(t.at(49), IsEmpty());
  EXPECT_THAT(t.at(50), ElementsAre("<27>"));
  EXPECT_EQ(t.decoder.deadline_ns(), kNoDeadline);
}

TEST(KeyDecoderEscape, SequenceCompletedBeforeTheTimeoutIsOneKey) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_THAT(t.at(40, "[A"), ElementsAre("NUL 72"));
}

// The "[" at 30 ms moves the deadline from 50 to 80 ms, so the look at 60 ms gives nothing yet.
TEST(KeyDecoderEscape, TimeoutCountsFromTheLastByteOfTheSequence) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_THAT(t.at(30, "["), IsEmpty());
  EXPECT_THAT(t.at(60), IsEmpty());
  EXPECT_THAT(t.at(80), ElementsAre("NUL 26"));  // Alt+[
}

// Once the Esc has been handed out, the "e" must not join it to make Alt+E, NUL 18.
TEST(KeyDecoderEscape, EscThenKeyAfterTheTimeoutAreTwoKeys) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b"), IsEmpty());
  EXPECT_THAT(t.at(60), ElementsAre("<27>"));
  EXPECT_THAT(t.at(61, "e"), ElementsAre("e"));
}

// The second Esc settles the first at once, then waits out its own 50 ms.
TEST(KeyDecoderEscape, TwoEscsTogetherAreTwoEscKeys) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b\x1b"), ElementsAre("<27>"));
  EXPECT_THAT(t.at(50), ElementsAre("<27>"));
}

// The decoder stays inside the sequence however long it gets: "x" is its final byte and is not
// typed. With no deadline left it is back at the start, so "y" is a key.
TEST(KeyDecoderEscape, EndlessSequenceIsConsumedNotHeld) {
  Timed t;
  EXPECT_THAT(t.at(0, "\x1b[" + std::string(100, '1')), IsEmpty());
  EXPECT_THAT(t.at(1, "x"), IsEmpty()) << "its final byte";
  EXPECT_EQ(t.decoder.deadline_ns(), kNoDeadline);
  EXPECT_THAT(t.at(2, "y"), ElementsAre("y"));
}

// Unlike a lone Esc, these give no key when time runs out. If the decoder stayed inside them, the
// "5" would be taken as one more parameter or as title text.
TEST(KeyDecoderEscape, LongSequenceOrStringCutOffByTheTimeoutIsDroppedAndKeysFollow) {
  for (const std::string& start : {"\x1b[" + std::string(100, '1'), std::string("\x1b]0;ti")}) {
    Timed t;
    EXPECT_THAT(t.at(0, start), IsEmpty());
    EXPECT_EQ(t.decoder.deadline_ns(), 50 * kNanosPerMilli);
    EXPECT_THAT(t.at(50), IsEmpty());
    EXPECT_EQ(t.decoder.deadline_ns(), kNoDeadline);
    EXPECT_THAT(t.at(51, "5e"), ElementsAre("5", "e"));
  }
}

// Bytes fed with the moment each arrived, and no look at the decoder between them: as a terminal
// read late, after a tune, hands them over.
std::vector<std::string> arrived(const std::vector<std::pair<std::int64_t, std::string>>& bytes) {
  // There is no expire() here, so whatever is still pending at the end is not in the result.
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  // feed() itself has to notice, from the time it is given, that the earlier bytes had already
  // timed out.
  for (const auto& [ms, chunk] : bytes) decoder.feed(chunk, ms * kNanosPerMilli, events);
  std::vector<std::string> lines;
  lines.reserve(events.size());
  for (const TerminalEvent& event : events) lines.push_back(describe(event));
  return lines;
}

// The gap between arrivals decides: 300 ms gives two keys, 49 ms one Alt key.
TEST(KeyDecoderEscape, EscAndALetterThatArrivedApartAreTwoKeysHoweverLateRead) {
  EXPECT_THAT(arrived({{0, "\x1b"}, {300, "E"}}), ElementsAre("<27>", "E"));
  EXPECT_THAT(arrived({{0, "\x1b"}, {49, "E"}}), ElementsAre("NUL 18")) << "Alt+E";
}

// After ESC these bytes open an OSC, DCS, SOS, PM or APC string. If the string stayed open past
// the timeout, it would swallow the "e" and the space.
TEST(KeyDecoderEscape, AStringIntroducerThatArrivedAloneSwallowsNoLaterKey) {
  for (const char introducer : {']', 'P', 'X', '^', '_'}) {
    SCOPED_TRACE(introducer);
    const std::vector<std::string> keys =
        arrived({{0, std::string("\x1b") + introducer}, {300, "e"}, {400, " "}});
    // Must be an ASSERT: it ends the test before end() - 2 could step outside a shorter list.
    ASSERT_GE(keys.size(), 3u) << "Alt and the introducer, or Esc and it";
    // Only the last two are compared, because the introducer may come out as one key or as two.
    EXPECT_THAT(std::vector(keys.end() - 2, keys.end()), ElementsAre("e", "<32>"));
  }
}

// Reads the events directly, since describe() hides the arrow of a press and the difference
// between press and repeat. The first and last sequences carry no event number and count as
// presses.
TEST(KeyDecoderArrows, ReportArrowAndActionForTheKeyboardJoystick) {
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  decoder.feed("\x1b[D\x1b[1;1:2C\x1b[1;1:3C\x1b[B", 0, events);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[0].key.arrow, Arrow::kLeft);
  EXPECT_EQ(events[0].key.action, KeyAction::kPress);
  EXPECT_EQ(events[1].key.arrow, Arrow::kRight);
  EXPECT_EQ(events[1].key.action, KeyAction::kRepeat);
  EXPECT_EQ(events[2].key.action, KeyAction::kRelease);
  EXPECT_EQ(events[3].key.arrow, Arrow::kDown);
}

}  // namespace
}  // namespace zorb::host
