#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "ports/key_event.h"

namespace zorb {

// The modifier keys held with a key, as bits (those of xterm's and kitty's "1 + modifiers"
// parameter; the lock keys do not count).
namespace key_modifier {
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;
}  // namespace key_modifier

// Keys that have no character code on a PC.
enum class PcKey : std::uint8_t {
  kUp,
  kDown,
  kLeft,
  kRight,
  kHome,
  kEnd,
  kPageUp,
  kPageDown,
  kInsert,
  kDelete,
  kF1,
  kF2,
  kF3,
  kF4,
  kF5,
  kF6,
  kF7,
  kF8,
  kF9,
  kF10,
  kF11,
  kF12,
  kBegin,    // keypad 5 without Num Lock
  kBackTab,  // Shift+Tab
};

// The texts a PC gives for its keys: one byte for a character code, NUL and the scan code for
// the others.
std::string character_key_text(unsigned code);
std::string extended_key_text(unsigned scan_code);

// NUL and the key's scan code as a PC gives it alone or with Alt, Ctrl or Shift (the first of
// these held decides).
std::string pc_key_text(PcKey key, unsigned modifiers);
// The scan code of Alt with the character, where a PC has one (letters, digits, - = [ ] and so on).
std::optional<unsigned> alt_scan_code(std::uint32_t character);
// What Ctrl with the character gives, where a PC makes it differ from the character.
std::optional<std::string> ctrl_key_text(std::uint32_t character);
// A typed character as a one-byte key, as a PC typed it: ASCII as itself (Backspace 8), other
// characters as their code page 437 code (é 130); one the code page lacks as "?", since the game
// only needs it to be some key.
std::string typed_key_text(std::uint32_t character);

// The joystick direction of an arrow key, Arrow::kNone for any other key.
Arrow arrow_of(PcKey key);
// The event of a key that has no character code, pressed, repeated or let go: NUL and its scan
// code with the modifiers held. A release types nothing and matters only to the keyboard
// joystick, so only an arrow's release is an event; nothing for any other.
std::optional<KeyEvent> pc_key_event(PcKey key, unsigned modifiers, KeyAction action);
// What a character key gives with Alt or Ctrl held, Alt deciding first, as on a PC: Alt+letter
// its scan code, Ctrl+letter 1 to 26, and so on; the character itself where the PC gives it
// unchanged.
std::string modified_key_text(std::uint32_t character, unsigned modifiers);
// The event of a key that types a character (Enter 13, Tab 9, Backspace 8 and Esc 27 included),
// pressed or repeated, for keyboards that report keys by the character they type: the character
// already carries Shift and the layout, so only Alt and Ctrl change it; Shift+Tab is the back tab.
// A release types nothing: its event names the character alone, whatever the modifiers, so that
// a held 1 or 2 can be let go.
std::optional<KeyEvent> character_key_event(std::uint32_t character, unsigned modifiers,
                                            KeyAction action);
// The characters of a keyboard's text (UTF-8), in order; a malformed sequence is U+FFFD.
std::vector<std::uint32_t> code_points_of(std::string_view utf8);
// Ctrl+Break, pressed or repeated: NUL, NUL.
KeyEvent break_key_event(KeyAction action);

}  // namespace zorb
