/*
 * Feeds hand-built SDL events through SdlKeys and compares the KeyEvents that come out: their
 * text, arrow, action and fire button. The expected text is in the PC's form, one byte in code
 * page 437 for a character, or a NUL and a scan code for a key that types none. A character key
 * takes two SDL events, the key-down and the text event after it, which together make one press,
 * so the order of events in a test matters. The keyboard keeps state between events, which the
 * tests of repeats, releases and let_go rely on.
 */
#include "window/sdl_keys.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "support/param_names.h"

namespace zorb::host {
namespace {

// Braces give the string both chars, so nul(75) is the two bytes 00 4B; built from a literal, it
// would end at the leading NUL.
std::string nul(int scan) {
  return std::string{'\0', static_cast<char>(scan)};
}

// The scancode stays zero here, so these events name a key by its layout code alone; a test about
// a key's place sets the scancode itself.
SDL_Event key_event(SDL_Keycode code, Uint16 mod = KMOD_NONE, bool down = true,
                    bool repeat = false) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.repeat = repeat ? 1 : 0;
  event.key.keysym.sym = code;
  event.key.keysym.mod = mod;
  return event;
}

SDL_Event text_event(const char* utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  // The event starts zeroed and the copy stops one byte short of the array, so the text is always
  // NUL-terminated.
  std::strncpy(event.text.text, utf8, sizeof event.text.text - 1);
  return event;
}

// The keys a run of events gives, as one fresh keyboard would.
std::vector<KeyEvent> keys_of(const std::vector<SDL_Event>& events) {
  // One SdlKeys takes the whole run, since a text event has its meaning from the key-down before
  // it and a release from its press.
  SdlKeys keys;
  std::vector<KeyEvent> out;
  for (const SDL_Event& event : events) keys.take(event, out);
  return out;
}

// Keeps only the texts, but one for each key, so a surplus key still shows as a longer list.
std::vector<std::string> texts_of(const std::vector<SDL_Event>& events) {
  std::vector<std::string> texts;
  for (const KeyEvent& key : keys_of(events)) texts.push_back(key.text);
  return texts;
}

struct TypedCase {
  const char* name;
  std::vector<SDL_Event> events;  // a key event and the text event that follows it, if any
  std::string text;
};

// GoogleTest finds this overload by the argument's namespace and prints the case's name in place
// of the struct's raw bytes.
void PrintTo(const TypedCase& c, std::ostream* os) {
  *os << c.name;
}

class SdlKeysTyped : public ::testing::TestWithParam<TypedCase> {};

TEST_P(SdlKeysTyped, GivesThePcKey) {
  // The one-element list also asserts that exactly one key came. For Alt+X the text event "x" must
  // add nothing: the result is the scan code 45 alone, not that and then an "x".
  EXPECT_EQ(texts_of(GetParam().events), std::vector<std::string>{GetParam().text});
}

// Ctrl with a letter gives the letter's place in the alphabet: C is 3, Z is 26 or 0x1a. AltGr,
// seen as right Alt with the mode bit, must not be taken for Alt, or the layout's "@" would be
// lost. The UTF-8 pair C3 A9 for é comes out as the single byte 0x82.
INSTANTIATE_TEST_SUITE_P(
    Keys, SdlKeysTyped,
    ::testing::Values(
        TypedCase{"LetterByItsText", {key_event(SDLK_a), text_event("a")}, "a"},
        TypedCase{"ShiftedByTheLayout", {key_event(SDLK_1, KMOD_LSHIFT), text_event("!")}, "!"},
        TypedCase{"LayoutLetter", {key_event(SDLK_q), text_event("a")}, "a"},
        TypedCase{"Space", {key_event(SDLK_SPACE), text_event(" ")}, " "},
        TypedCase{"Enter", {key_event(SDLK_RETURN)}, "\r"},
        TypedCase{"KeypadEnter", {key_event(SDLK_KP_ENTER)}, "\r"},
        TypedCase{"Escape", {key_event(SDLK_ESCAPE)}, "\x1b"},
        TypedCase{"Backspace", {key_event(SDLK_BACKSPACE)}, "\b"},
        TypedCase{"Tab", {key_event(SDLK_TAB)}, "\t"},
        TypedCase{"ShiftTab", {key_event(SDLK_TAB, KMOD_LSHIFT)}, nul(15)},
        TypedCase{"CtrlC", {key_event(SDLK_c, KMOD_LCTRL)}, "\x03"},
        TypedCase{"CtrlZ", {key_event(SDLK_z, KMOD_RCTRL)}, "\x1a"},
        TypedCase{"AltXDropsItsText", {key_event(SDLK_x, KMOD_LALT), text_event("x")}, nul(45)},
        TypedCase{"AltGrTypesTheLayoutsCharacter",
                  {key_event(SDLK_q, KMOD_RALT | KMOD_MODE), text_event("@")},
                  "@"},
        TypedCase{"Left", {key_event(SDLK_LEFT)}, nul(75)},
        TypedCase{"CtrlRight", {key_event(SDLK_RIGHT, KMOD_LCTRL)}, nul(116)},
        TypedCase{"F1", {key_event(SDLK_F1)}, nul(59)},
        TypedCase{"F12", {key_event(SDLK_F12)}, nul(134)},
        TypedCase{"Delete", {key_event(SDLK_DELETE)}, nul(83)},
        TypedCase{"KeypadEightWithoutNumLockIsUp", {key_event(SDLK_KP_8)}, nul(72)},
        TypedCase{"KeypadEightWithNumLock", {key_event(SDLK_KP_8, KMOD_NUM), text_event("8")}, "8"},
        TypedCase{"CtrlBreak", {key_event(SDLK_PAUSE, KMOD_LCTRL)}, std::string(2, '\0')},
        TypedCase{"NonAscii", {key_event(0xE9), text_event("\xC3\xA9")}, "\x82"}),
    testing::ByName());

TEST(SdlKeys, TheWindowsKeysAndTheSystemsShortcutsGiveTheGameNothing) {
  EXPECT_TRUE(keys_of({key_event(SDLK_F11)}).empty());
  EXPECT_TRUE(keys_of({key_event(SDLK_RETURN, KMOD_LALT)}).empty());
  // The "l" that follows the system key's shortcut has to be dropped with its key-down, or it
  // would be typed into the game.
  EXPECT_TRUE(
      keys_of({key_event(SDLK_LEFT, KMOD_LGUI), key_event(SDLK_l, KMOD_LGUI), text_event("l")})
          .empty());
  // Pause alone gives nothing, while with Ctrl it gives two NULs, as the CtrlBreak case shows.
  EXPECT_TRUE(keys_of({key_event(SDLK_LSHIFT), key_event(SDLK_PAUSE)}).empty());
  EXPECT_EQ(window_command_of(key_event(SDLK_F11).key), WindowCommand::kToggleFullscreen);
  EXPECT_EQ(window_command_of(key_event(SDLK_KP_ENTER, KMOD_RALT).key),
            WindowCommand::kToggleFullscreen);
  EXPECT_EQ(window_command_of(key_event(SDLK_RETURN).key), WindowCommand::kNone);
}

TEST(SdlKeys, AnArrowReportsItsPressItsRepeatsAndItsRelease) {
  const std::vector<KeyEvent> keys =
      keys_of({key_event(SDLK_RIGHT), key_event(SDLK_RIGHT, KMOD_NONE, true, true),
               key_event(SDLK_RIGHT, KMOD_NONE, false)});
  ASSERT_EQ(keys.size(), 3U);
  EXPECT_EQ(keys[0], (KeyEvent{nul(77), Arrow::kRight, KeyAction::kPress}));
  EXPECT_EQ(keys[1], (KeyEvent{nul(77), Arrow::kRight, KeyAction::kRepeat}));
  // An arrow's release carries no text; the arrow field alone says which key went up.
  EXPECT_EQ(keys[2], (KeyEvent{"", Arrow::kRight, KeyAction::kRelease}));
}

// The release names the key by what it typed, so that a held 1 can let its button go.
TEST(SdlKeys, ACharacterRepeatsByItsKeysRepeatAndItsReleaseNamesWhatItTyped) {
  const std::vector<KeyEvent> keys =
      keys_of({key_event(SDLK_1), text_event("1"), key_event(SDLK_1, KMOD_NONE, true, true),
               text_event("1"), key_event(SDLK_1, KMOD_NONE, false)});
  ASSERT_EQ(keys.size(), 3U);
  EXPECT_EQ(keys[0].action, KeyAction::kPress);
  // A text event has no repeat flag, so the repeat must be carried over from the key-down before
  // it.
  EXPECT_EQ(keys[1].action, KeyAction::kRepeat);
  EXPECT_EQ(keys[1].text, "1");
  EXPECT_EQ(keys[2], (KeyEvent{"1", Arrow::kNone, KeyAction::kRelease}));
}

// AZERTY's top row types & and é in the 1 and 2 places: those keys still fire, by their place,
// pressed and let go, and type what the layout gives.
TEST(SdlKeys, TheKeysInTheOneAndTwoPlacesNameTheirButtonAndTypeTheLayoutsCharacter) {
  for (const auto& [scancode, code, text, typed, place] :
       {std::tuple{SDL_SCANCODE_1, SDL_Keycode{'&'}, "&", "&", 1},
        std::tuple{SDL_SCANCODE_2, SDL_Keycode{0xE9}, "\xC3\xA9", "\x82", 2}}) {
    SDL_Event down = key_event(code);
    down.key.keysym.scancode = scancode;
    SDL_Event up = key_event(code, KMOD_NONE, false);
    up.key.keysym.scancode = scancode;
    const std::vector<KeyEvent> keys = keys_of({down, text_event(text), up});
    ASSERT_EQ(keys.size(), 2U) << place;
    // Place is an int in the tuple, and brace initialisation refuses to narrow it, hence the cast.
    const auto fire_button = static_cast<std::uint8_t>(place);
    EXPECT_EQ(keys[0], (KeyEvent{typed, Arrow::kNone, KeyAction::kPress, fire_button}));
    EXPECT_EQ(keys[1], (KeyEvent{typed, Arrow::kNone, KeyAction::kRelease, fire_button}));
  }
}

// No key-down comes first, so there is no key to repeat or release: "ab" gives two plain presses
// and nothing more.
TEST(SdlKeys, TextWithoutAKeyIsTypedAsPressesOneCharacterEach) {
  const std::vector<KeyEvent> keys = keys_of({text_event("ab")});
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_EQ(keys[1], (KeyEvent{"b", Arrow::kNone, KeyAction::kPress}));
}

TEST(SdlKeys, LosingTheKeyboardLetsTheHeldArrowsAndCharacterKeysGo) {
  SdlKeys keys;
  std::vector<KeyEvent> out;
  keys.take(key_event(SDLK_LEFT), out);
  keys.take(key_event(SDLK_UP), out);
  keys.take(key_event(SDLK_UP, KMOD_NONE, false), out);
  keys.take(key_event(SDLK_2), out);
  keys.take(text_event("2"), out);
  // Only what let_go itself adds is to be counted. Up was already released, so Left and the 2
  // remain held.
  out.clear();
  keys.let_go(out);
  ASSERT_EQ(out.size(), 2U);
  EXPECT_EQ(out[0], (KeyEvent{"", Arrow::kLeft, KeyAction::kRelease}));
  EXPECT_EQ(out[1], (KeyEvent{"2", Arrow::kNone, KeyAction::kRelease}));
  out.clear();
  // The first call forgot the keys it released, so a second one must not release them again.
  keys.let_go(out);
  EXPECT_TRUE(out.empty());
}

// A press with the system key down gives nothing, but a release must still pass, or the game would
// go on seeing the arrow held.
TEST(SdlKeys, AnArrowHeldWhenTheSystemKeyWentDownIsStillLetGo) {
  const std::vector<KeyEvent> keys =
      keys_of({key_event(SDLK_RIGHT), key_event(SDLK_RIGHT, KMOD_LGUI, false)});
  ASSERT_EQ(keys.size(), 2U);
  EXPECT_EQ(keys[1].action, KeyAction::kRelease);
}

}  // namespace
}  // namespace zorb::host
