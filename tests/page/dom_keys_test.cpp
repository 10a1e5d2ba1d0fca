#include "page/dom_keys.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "support/param_names.h"

namespace zorb::web {
namespace {

// The page's key events for one browser event: none or one.
std::vector<KeyEvent> decoded(const DomKeyEvent& event) {
  std::vector<KeyEvent> out;
  if (auto key = key_event_of(event)) out.push_back(*key);
  return out;
}

DomKeyEvent down(std::string key) {
  return DomKeyEvent{std::move(key)};
}
DomKeyEvent with_ctrl(std::string key) {
  DomKeyEvent event{std::move(key)};
  event.ctrl = true;
  return event;
}
DomKeyEvent with_alt(std::string key) {
  DomKeyEvent event{std::move(key)};
  event.alt = true;
  return event;
}
DomKeyEvent with_shift(std::string key) {
  DomKeyEvent event{std::move(key)};
  event.shift = true;
  return event;
}

// The key in the 1 or 2 place of the top row fires by its place and types what the layout gives
// (AZERTY: & and é), pressed and let go.
TEST(DomKeys, TheKeysInTheOneAndTwoPlacesNameTheirButtonAndTypeTheLayoutsCharacter) {
  for (const auto& [key, place, typed] :
       {std::tuple{"&", 1, "&"}, std::tuple{"\u00e9", 2, "\x82"}, std::tuple{"1", 1, "1"}}) {
    DomKeyEvent event{key};
    event.top_row_digit = static_cast<std::uint8_t>(place);
    for (const bool down : {true, false}) {
      event.down = down;
      const std::vector<KeyEvent> events = decoded(event);
      ASSERT_EQ(events.size(), 1U) << key;
      EXPECT_EQ(events[0].text, typed);
      EXPECT_EQ(events[0].fire_button, place);
    }
  }
  EXPECT_EQ(decoded(down("1"))[0].fire_button, 0) << "a 1 elsewhere (the keypad) is typed";
}

struct KeyCase {
  const char* name;
  DomKeyEvent event;
  std::string text;  // the PC key the game reads
};

void PrintTo(const KeyCase& key, std::ostream* out) {
  *out << key.name;
}

class PcKeyOfDomKey : public ::testing::TestWithParam<KeyCase> {};

TEST_P(PcKeyOfDomKey, GivesThePcKeyText) {
  const std::vector<KeyEvent> events = decoded(GetParam().event);
  ASSERT_EQ(events.size(), 1U);
  EXPECT_EQ(events[0].text, GetParam().text);
}

std::string nul(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

INSTANTIATE_TEST_SUITE_P(
    Keys, PcKeyOfDomKey,
    ::testing::Values(
        KeyCase{"LetterE", down("e"), "e"}, KeyCase{"CapitalE", with_shift("E"), "E"},
        KeyCase{"Space", down(" "), " "}, KeyCase{"DigitOne", down("1"), "1"},
        KeyCase{"Bang", with_shift("!"), "!"}, KeyCase{"Enter", down("Enter"), "\r"},
        KeyCase{"Escape", down("Escape"), "\x1b"}, KeyCase{"Backspace", down("Backspace"), "\b"},
        KeyCase{"Tab", down("Tab"), "\t"}, KeyCase{"ShiftTab", with_shift("Tab"), nul(15)},
        KeyCase{"Left", down("ArrowLeft"), nul(75)}, KeyCase{"Right", down("ArrowRight"), nul(77)},
        KeyCase{"Up", down("ArrowUp"), nul(72)}, KeyCase{"Down", down("ArrowDown"), nul(80)},
        KeyCase{"Home", down("Home"), nul(71)}, KeyCase{"End", down("End"), nul(79)},
        KeyCase{"PageUp", down("PageUp"), nul(73)}, KeyCase{"PageDown", down("PageDown"), nul(81)},
        KeyCase{"Insert", down("Insert"), nul(82)}, KeyCase{"Delete", down("Delete"), nul(83)},
        KeyCase{"F1", down("F1"), nul(59)}, KeyCase{"F4", down("F4"), nul(62)},
        KeyCase{"F5", down("F5"), nul(63)}, KeyCase{"F10", down("F10"), nul(68)},
        KeyCase{"F12", down("F12"), nul(134)}, KeyCase{"ShiftF1", with_shift("F1"), nul(84)},
        KeyCase{"CtrlC", with_ctrl("c"), "\x03"}, KeyCase{"AltX", with_alt("x"), nul(45)},
        KeyCase{"CtrlLeft", with_ctrl("ArrowLeft"), nul(115)},
        KeyCase{"CtrlBreak", with_ctrl("Pause"), std::string(2, '\0')},
        KeyCase{"NonAscii", down("\xC3\xA9"), "\x82"}),
    zorb::testing::ByName{});

// F11 is the page's own key, for the full screen, as it is the window's.
TEST(DomKeys, KeysThatTypeNothingGiveNothing) {
  for (const char* key : {"Shift", "Control", "Alt", "Meta", "CapsLock", "Dead", "Unidentified",
                          "Process", "AudioVolumeUp", "Pause", "F11"}) {
    EXPECT_TRUE(decoded(down(key)).empty()) << key;
  }
  DomKeyEvent system_shortcut = down("c");
  system_shortcut.meta = true;
  EXPECT_TRUE(decoded(system_shortcut).empty());
}

TEST(DomKeys, AnArrowReportsItsPressRepeatAndRelease) {
  DomKeyEvent event = down("ArrowRight");
  EXPECT_EQ(decoded(event).at(0).action, KeyAction::kPress);
  event.repeat = true;
  EXPECT_EQ(decoded(event).at(0).action, KeyAction::kRepeat);
  event.repeat = false;
  event.down = false;
  const std::vector<KeyEvent> released = decoded(event);
  ASSERT_EQ(released.size(), 1U);
  EXPECT_EQ(released[0].arrow, Arrow::kRight);
  EXPECT_EQ(released[0].action, KeyAction::kRelease);
  EXPECT_EQ(released[0].text, "");
}

// The release types nothing; it names the key, so that a held 1 can let its button go.
TEST(DomKeys, ARepeatedLetterIsTypedAgainAsARepeatAndItsReleaseNamesIt) {
  DomKeyEvent event = down(" ");
  event.repeat = true;
  EXPECT_EQ(decoded(event), (std::vector{KeyEvent{" ", Arrow::kNone, KeyAction::kRepeat}}));
  event.down = false;
  EXPECT_EQ(decoded(event), (std::vector{KeyEvent{" ", Arrow::kNone, KeyAction::kRelease}}));
}

// The system key's combinations are the desktop's, but a key let go meanwhile is let go: the
// arrow would steer on by itself otherwise.
TEST(DomKeys, AnArrowLetGoWithTheSystemKeyHeldIsLetGo) {
  DomKeyEvent event = down("ArrowRight");
  event.meta = true;
  EXPECT_TRUE(decoded(event).empty());
  event.down = false;
  EXPECT_EQ(decoded(event), (std::vector{KeyEvent{"", Arrow::kRight, KeyAction::kRelease}}));
}

}  // namespace
}  // namespace zorb::web
