/*
 * Checks how keys from a front end become the text a PC program would read: one byte for a
 * character, or a NUL and a scan code for the extended keys. The first tests take the lookups by
 * themselves, for named keys, Alt and Ctrl combinations, typed characters and UTF-8 input. The
 * later ones pass a whole HostKey to pc_key_event_of, which combines name, character, modifiers
 * and action into one event or none. Front-end commands such as full screen have a lookup of their
 * own.
 */
#include "console/pc_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <ostream>
#include <vector>

#include "support/param_names.h"

namespace zorb {
namespace {

using key_modifier::kAlt;
using key_modifier::kCtrl;
using key_modifier::kShift;
using key_modifier::kSystem;

struct ScanCase {
  PcKey key;
  unsigned modifiers;
  unsigned scan;
};

class PcKeyText : public ::testing::TestWithParam<ScanCase> {};

TEST_P(PcKeyText, IsNulAndThePcScanCode) {
  EXPECT_EQ(pc_key_text(GetParam().key, GetParam().modifiers), extended_key_text(GetParam().scan));
}

// Shift leaves the arrow's code at 75. Where two modifiers are held, Ctrl decides over Shift, as
// in 138 for F12, and Alt decides over Ctrl, as in 163 for Delete.
INSTANTIATE_TEST_SUITE_P(
    PcKeys, PcKeyText,
    ::testing::Values(ScanCase{PcKey::kLeft, 0, 75}, ScanCase{PcKey::kLeft, kShift, 75},
                      ScanCase{PcKey::kLeft, kCtrl, 115}, ScanCase{PcKey::kUp, kAlt, 152},
                      ScanCase{PcKey::kF1, kShift, 84}, ScanCase{PcKey::kF10, kCtrl, 103},
                      ScanCase{PcKey::kF10, kAlt, 113}, ScanCase{PcKey::kF11, 0, 133},
                      ScanCase{PcKey::kF12, kCtrl | kShift, 138},
                      ScanCase{PcKey::kDelete, kCtrl | kAlt, 163}),
    [](const auto& instance) {
      // The modifiers have to be in the name: the left arrow gives scan code 75 both with and
      // without Shift, and equal names would clash.
      const unsigned mods = instance.param.modifiers;
      std::string name;
      if (mods & kShift) name += "Shift";
      if (mods & kCtrl) name += "Ctrl";
      if (mods & kAlt) name += "Alt";
      return name + "Scan" + std::to_string(instance.param.scan);
    });

TEST(PcKeys, AltScanCodesFollowTheKeyboardRows) {
  // Codes run along a row of keys, from 16 for q to 25 for p, and the case of the letter makes no
  // difference. A character without a code gives no value.
  EXPECT_EQ(alt_scan_code('q'), 16u);
  EXPECT_EQ(alt_scan_code('P'), 25u);
  EXPECT_EQ(alt_scan_code('a'), 30u);
  EXPECT_EQ(alt_scan_code('m'), 50u);
  EXPECT_EQ(alt_scan_code('1'), 120u);
  EXPECT_EQ(alt_scan_code('='), 131u);
  EXPECT_FALSE(alt_scan_code('!').has_value());
  EXPECT_FALSE(alt_scan_code(0xe9).has_value());
}

TEST(PcKeys, TypedTextIsAlwaysSomeOneByteKey) {
  EXPECT_EQ(typed_key_text(127), "\x08");
  // A NUL on its own would look like the start of an extended key, so character 0 is given as NUL
  // and scan code 3.
  EXPECT_EQ(typed_key_text(0), extended_key_text(3));
  EXPECT_EQ(typed_key_text(0xe9), "\x82") << "é in the code page's upper half";
  EXPECT_EQ(typed_key_text(0xa3), "\x9c") << "£";
  EXPECT_EQ(typed_key_text(0xd7), "?") << "× is not in the code page";
  EXPECT_EQ(typed_key_text(0x263a), "?") << "a face types no control code";
  EXPECT_EQ(typed_key_text(0x20ac), "?");
  EXPECT_EQ(ctrl_key_text('c'), "\x03");
  // Unlike typed_key_text, which falls back to a question mark, this lookup can give nothing.
  EXPECT_FALSE(ctrl_key_text('!').has_value());
}

TEST(PcKeys, ACharacterKeyIsChangedByAltAndCtrlButNotByShift) {
  const auto text_of = [](std::uint32_t character, unsigned modifiers) {
    // value() throws if there is no event, so a missing key fails the test instead of being read
    // as empty text.
    return character_key_event(character, modifiers, KeyAction::kPress).value().text;
  };
  EXPECT_EQ(text_of('A', kShift), "A");
  // Alt decides over Shift, and the lower-case and upper-case letter share scan code 30.
  EXPECT_EQ(text_of('a', kAlt | kShift), extended_key_text(30));
  EXPECT_EQ(text_of('a', kCtrl), "\x01");
  EXPECT_EQ(text_of(13, 0), "\r");
  EXPECT_EQ(text_of(27, kShift), "\x1b");
  // Tab is the control character here that Shift changes; Escape just above stays the same.
  EXPECT_EQ(text_of('\t', kShift), extended_key_text(15));
  EXPECT_EQ(character_key_event('a', 0, KeyAction::kRepeat)->action, KeyAction::kRepeat);
  // The length has to be given: a string built from a literal of two NULs would end at the first
  // and be empty.
  EXPECT_EQ(break_key_event(KeyAction::kPress).text, std::string(2, '\0'));
}

TEST(PcKeys, AReleaseNamesThePlainCharacterOfItsKey) {
  // The modifiers do not alter a release, so it names the same character even if Alt or Ctrl went
  // down or up since the press.
  EXPECT_EQ(character_key_event('1', kAlt | kCtrl, KeyAction::kRelease),
            (KeyEvent{"1", Arrow::kNone, KeyAction::kRelease}));
}

struct TextCase {
  const char* utf8;
  std::vector<std::uint32_t> code_points;
};

// Bytes that begin a valid sequence but break off give one replacement together, as E2 82 does. A
// byte that cannot follow its predecessor starts anew: 80 is not allowed after E0, so E0 80 AF
// gives three.
TEST(PcKeys, AKeyboardsTextIsReadAsCharactersAndMalformedUtf8AsReplacements) {
  constexpr std::uint32_t kBad = 0xFFFD;
  const std::vector<TextCase> cases = {
      {"a\xc3\xa9\xe2\x82\xac\xf0\x9f\x90\xae", {'a', 0xE9, 0x20AC, 0x1F42E}},
      {"\x80", {kBad}},                                // a stray continuation byte
      {"\xc0\x80", {kBad, kBad}},                      // an overlong NUL, no Ctrl+@
      {"\xe0\x80\xaf", {kBad, kBad, kBad}},            // an overlong slash
      {"\xed\xa0\x80", {kBad, kBad, kBad}},            // a surrogate
      {"\xf4\x90\x80\x80", {kBad, kBad, kBad, kBad}},  // beyond U+10FFFF
      {"\xe2\x82x", {kBad, 'x'}},                      // broken off by another character
      {"\xe2\x82", {kBad}},                            // cut short by the end
  };
  for (const TextCase& c : cases) {
    EXPECT_EQ(code_points_of(c.utf8), c.code_points) << c.utf8;
  }
}

// A front end's key as the one lookup reads it, and the PC key it gives, if any.
struct LookupCase {
  const char* name;
  // Filled in the order name, character, modifiers, action; empty braces leave out the name or the
  // character.
  HostKey key;
  std::optional<KeyEvent> event;
};

// GoogleTest finds this overload by the argument's type and prints the case's name instead of its
// raw contents.
void PrintTo(const LookupCase& c, std::ostream* out) {
  *out << c.name;
}

class PcKeyOfHostKey : public ::testing::TestWithParam<LookupCase> {};

TEST_P(PcKeyOfHostKey, FollowsTheCascadeOfNameCharacterAndModifiers) {
  EXPECT_EQ(pc_key_event_of(GetParam().key), GetParam().event);
}

constexpr auto kPress = KeyAction::kPress;
constexpr auto kRepeat = KeyAction::kRepeat;
constexpr auto kRelease = KeyAction::kRelease;
// The carriage return. Ctrl turns it into a line feed and Alt into an extended key with scan code
// 28, while Shift changes nothing.
constexpr ControlCharacterKey kEnter{13};

// An event for a key that is not an arrow; the action can be left out for a plain press.
KeyEvent typed(std::string text, KeyAction action = kPress) {
  return KeyEvent{std::move(text), Arrow::kNone, action};
}

// With the system key held, presses and repeats give nothing, but a release still counts, so that
// an arrow already down does not stay down. Next a name decides over a character, and the
// character is used only if there is no name. Among the named PC keys here an arrow's release
// gives an event, with empty text, and F1's gives none. Pause gives an event only with Ctrl, and
// not on release.
INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyOfHostKey,
    ::testing::Values(
        LookupCase{"NamedKeyWithCtrl",
                   {PcKey::kLeft, {}, kCtrl, kPress},
                   KeyEvent{extended_key_text(115), Arrow::kLeft, kPress}},
        LookupCase{"NameDecidesOverCharacter",
                   {PcKey::kLeft, 'x', 0, kPress},
                   KeyEvent{extended_key_text(75), Arrow::kLeft, kPress}},
        LookupCase{"ArrowRelease",
                   {PcKey::kRight, {}, 0, kRelease},
                   KeyEvent{"", Arrow::kRight, kRelease}},
        LookupCase{"OtherNamedKeysReleaseNothing", {PcKey::kF1, {}, 0, kRelease}, std::nullopt},
        LookupCase{"ControlCharacter", {kEnter, {}, kShift, kPress}, typed("\r")},
        LookupCase{
            "ControlCharacterWithAlt", {kEnter, {}, kAlt, kPress}, typed(extended_key_text(28))},
        LookupCase{
            "ControlCharacterWithCtrlRepeated", {kEnter, {}, kCtrl, kRepeat}, typed("\n", kRepeat)},
        LookupCase{"ShiftTabIsTheBackTab",
                   {ControlCharacterKey{9}, {}, kShift, kPress},
                   typed(extended_key_text(15))},
        LookupCase{"CtrlPauseIsCtrlBreak",
                   {PauseKey{}, {}, kCtrl, kRepeat},
                   typed(std::string(2, '\0'), kRepeat)},
        LookupCase{"PauseAloneIsNothing", {PauseKey{}, {}, kShift, kPress}, std::nullopt},
        LookupCase{"PauseReleasedIsNothing", {PauseKey{}, {}, kCtrl, kRelease}, std::nullopt},
        LookupCase{"CharacterCarriesShift", {{}, 'E', kShift, kPress}, typed("E")},
        LookupCase{"CharacterWithCtrl", {{}, 'c', kCtrl, kPress}, typed("\x03")},
        LookupCase{"CharacterWithAlt", {{}, 'x', kAlt, kPress}, typed(extended_key_text(45))},
        LookupCase{"CharacterInTheCodePage", {{}, 0xE9, 0, kPress}, typed("\x82")},
        LookupCase{"CharacterReleaseNamesThePlainCharacter",
                   {{}, '1', kAlt, kRelease},
                   typed("1", kRelease)},
        LookupCase{"SystemKeyCombinationsAreTheDesktops", {{}, 'l', kSystem, kPress}, std::nullopt},
        LookupCase{
            "SystemKeyNamedKeysAreTheDesktops", {PcKey::kLeft, {}, kSystem, kRepeat}, std::nullopt},
        LookupCase{"ReleaseWithTheSystemKeyStillCounts",
                   {PcKey::kLeft, {}, kSystem, kRelease},
                   KeyEvent{"", Arrow::kLeft, kRelease}},
        LookupCase{"NeitherNameNorCharacter", {{}, {}, 0, kPress}, std::nullopt}),
    zorb::testing::ByName{});

// F11 counts with or without modifiers, Enter only with Alt. pc_key_event_of still gives Alt+Enter
// a text of its own, so the two lookups are independent and a caller has to decide which result to
// use.
TEST(PcKeys, F11AndAltEnterAreTheFrontEndsFullScreenKeys) {
  const auto command_of = [](std::optional<NamedKey> named, unsigned modifiers) {
    return front_end_command_of(HostKey{named, {}, modifiers, kPress});
  };
  EXPECT_EQ(command_of(PcKey::kF11, 0), FrontEndCommand::kToggleFullscreen);
  EXPECT_EQ(command_of(PcKey::kF11, kShift | kCtrl), FrontEndCommand::kToggleFullscreen);
  EXPECT_EQ(command_of(kEnter, kAlt), FrontEndCommand::kToggleFullscreen);
  EXPECT_EQ(command_of(kEnter, 0), FrontEndCommand::kNone);
  EXPECT_EQ(command_of(PcKey::kF12, kAlt), FrontEndCommand::kNone);
  EXPECT_EQ(command_of(ControlCharacterKey{9}, kAlt), FrontEndCommand::kNone);
  // A key without a name gives no command, even with Alt held.
  EXPECT_EQ(command_of(std::nullopt, kAlt), FrontEndCommand::kNone);
}

}  // namespace
}  // namespace zorb
