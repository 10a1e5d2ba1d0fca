/*
 * Turns a browser key event into the console's key event, or into nothing. key_event_of tries the
 * cases in order: system-key combinations, Shift+Tab, the named keys, Ctrl+Break, the control
 * characters, and last a key whose name is a single character. Named keys go through pc_key_event,
 * releases included; keys that type go through character_event, which drops releases.
 */
#include "web/dom_keys.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/pc_keys.h"

namespace zorb::web {

namespace {

struct NamedKey {
  std::string_view dom_name;
  PcKey key;
};

constexpr std::array<NamedKey, 23> kNamedKeys{{
    {"ArrowUp", PcKey::kUp},
    {"ArrowDown", PcKey::kDown},
    {"ArrowRight", PcKey::kRight},
    {"ArrowLeft", PcKey::kLeft},
    {"Home", PcKey::kHome},
    {"End", PcKey::kEnd},
    {"Clear", PcKey::kBegin},
    {"Insert", PcKey::kInsert},
    {"Delete", PcKey::kDelete},
    {"PageUp", PcKey::kPageUp},
    {"PageDown", PcKey::kPageDown},
    {"F1", PcKey::kF1},
    {"F2", PcKey::kF2},
    {"F3", PcKey::kF3},
    {"F4", PcKey::kF4},
    {"F5", PcKey::kF5},
    {"F6", PcKey::kF6},
    {"F7", PcKey::kF7},
    {"F8", PcKey::kF8},
    {"F9", PcKey::kF9},
    {"F10", PcKey::kF10},
    {"F11", PcKey::kF11},
    {"F12", PcKey::kF12},
}};

// The keys that type a control character, by name.
struct ControlKey {
  std::string_view dom_name;
  std::uint32_t character;
};

constexpr std::array<ControlKey, 4> kControlKeys{
    {{"Enter", 13}, {"Tab", 9}, {"Backspace", 8}, {"Escape", 27}}};

std::optional<PcKey> named_key(std::string_view name) {
  for (const NamedKey& key : kNamedKeys) {
    if (key.dom_name == name) return key.key;
  }
  return std::nullopt;
}

std::optional<std::uint32_t> control_character(std::string_view name) {
  for (const ControlKey& key : kControlKeys) {
    if (key.dom_name == name) return key.character;
  }
  return std::nullopt;
}

// The one character of a key that types text, or nothing when the key names more than one.
std::optional<std::uint32_t> single_code_point(std::string_view text) {
  // An empty name has no lead byte to look at.
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  std::uint32_t code = lead;
  // The lead byte gives the length of the UTF-8 sequence and the top bits of the code: for "é",
  // bytes C3 A9, the length is 2 and the code starts as 3.
  if (lead >= 0xf0) {
    length = 4, code = lead & 0x07;
  } else if (lead >= 0xe0) {
    length = 3, code = lead & 0x0f;
  } else if (lead >= 0xc0) {
    length = 2, code = lead & 0x1f;
  }
  // Names such as "Shift" stop here: their ASCII first letter asks for one byte and they have
  // more.
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    // Each further byte adds six bits: for "é", (3 << 6) | 0x29 = 233.
    code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
  }
  return code;
}

// The release is tested first, so the repeat flag counts only while the key is down.
KeyAction action_of(const DomKeyEvent& event) {
  if (!event.down) return KeyAction::kRelease;
  return event.repeat ? KeyAction::kRepeat : KeyAction::kPress;
}

unsigned modifiers_of(const DomKeyEvent& event) {
  return (event.shift ? key_modifier::kShift : 0u) | (event.alt ? key_modifier::kAlt : 0u) |
         (event.ctrl ? key_modifier::kCtrl : 0u);
}

// A key that types a character, the name of a control key included. The browser's character
// already carries Shift ("A", "!"), so only Alt and Ctrl change it.
std::optional<KeyEvent> character_event(std::uint32_t character, const DomKeyEvent& event) {
  if (!event.down) return std::nullopt;
  const unsigned modifiers = modifiers_of(event) & ~key_modifier::kShift;
  return KeyEvent{modified_key_text(character, modifiers), Arrow::kNone, action_of(event)};
}

}  // namespace

std::optional<KeyEvent> key_event_of(const DomKeyEvent& event) {
  if (event.meta) return std::nullopt;  // the system's own shortcuts
  // Must come before the control characters, where Tab would lose its Shift. The key itself stands
  // for the Shift, so no modifiers are passed.
  if (event.key == "Tab" && event.shift) {
    return pc_key_event(PcKey::kBackTab, 0, action_of(event));
  }
  if (const auto key = named_key(event.key)) {
    return pc_key_event(*key, modifiers_of(event), action_of(event));
  }
  if (event.key == "Pause" || event.key == "Cancel") {  // Ctrl+Break
    if (!event.down || !event.ctrl) return std::nullopt;
    // Built by count, since a string made from a plain literal would end at the first zero.
    return KeyEvent{std::string(2, '\0'), Arrow::kNone, action_of(event)};
  }
  // Must come before single_code_point, which refuses "Enter" for its length.
  if (const auto character = control_character(event.key)) {
    return character_event(*character, event);
  }
  const auto code = single_code_point(event.key);
  if (!code) return std::nullopt;
  return character_event(*code, event);
}

}  // namespace zorb::web
