#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "ports/key_event.h"

namespace zorb {

// The modifier keys held with a key, as bits (those of xterm's and kitty's "1 + modifiers"
// parameter; the lock keys do not count).
namespace key_modifier {
inline constexpr unsigned kShift = 1;
inline constexpr unsigned kAlt = 2;
inline constexpr unsigned kCtrl = 4;
// The system key (Super, the Windows key, Command): what it is held with is the desktop's.
inline constexpr unsigned kSystem = 8;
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

// Every front end's keys meet the PC's here. A front end keeps only a table of its names for the
// keys that type no character of their own (its key codes, DOM key names, virtual-key codes) and
// hands each key over as a HostKey; pc_key_event_of gives the PC key.

// A key whose character is a control code, which no text event reports: Enter 13, Tab 9,
// Backspace 8, Esc 27.
struct ControlCharacterKey {
  std::uint8_t code;
};
// Pause, which is Ctrl+Break with Ctrl held and nothing without it.
struct PauseKey {};
// What a front end's name for a key stands for on a PC.
using NamedKey = std::variant<PcKey, ControlCharacterKey, PauseKey>;

// One entry of a front end's table of key names.
template <typename Name>
struct KeyName {
  Name name;
  NamedKey key;
};

// What `name` stands for in a table of KeyName entries, if the table has it.
template <typename Table, typename Name>
std::optional<NamedKey> find_key_name(const Table& table, const Name& name) {
  for (const auto& entry : table) {
    if (entry.name == name) return entry.key;
  }
  return std::nullopt;
}

// One key as a front end reports it.
struct HostKey {
  // What its name stands for, where the front end's table has the key; it decides over
  // `character`.
  std::optional<NamedKey> named;
  // Otherwise the character it types, Shift and the keyboard layout already applied.
  std::optional<std::uint32_t> character;
  unsigned modifiers = 0;  // key_modifier bits
  KeyAction action = KeyAction::kPress;
  std::uint8_t fire_button = 0;  // as KeyEvent's, for a key in the 1 or 2 place of the top row
};

// The PC key of a front end's key, pressed, repeated or let go: a named key by its PC scan code
// with Shift, Ctrl or Alt; a control character or a typed character changed by Alt and Ctrl
// (character_key_event); Pause with Ctrl as Ctrl+Break. Nothing for a key held with the system
// key (its release still counts, so that no key stays held), for Pause alone, for the release of
// a key that is neither an arrow nor one that types a character, and for a key with neither a
// name nor a character.
std::optional<KeyEvent> pc_key_event_of(const HostKey& key);

// The key a front end gives for a control that stands for any key (a gamepad's Start where the
// game waits for one): Enter pressed, which the game reads and ignores in play.
KeyEvent any_key_press();

// What a key asks of the front end itself rather than of the game.
enum class FrontEndCommand : std::uint8_t { kNone, kToggleFullscreen };
// F11 and Alt+Enter switch a front end that has a window between the window and the whole
// screen; such a front end keeps them, and the game sees neither their presses nor their repeats.
FrontEndCommand front_end_command_of(const HostKey& key);

}  // namespace zorb
