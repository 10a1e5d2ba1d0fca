#include "page/dom_keys.h"

#include <array>
#include <cstdint>
#include <string_view>

#include "console/pc_keys.h"

namespace zorb::web {

namespace {

// The browser's names of the keys that type no character of their own. F11 is missing: the page
// keeps it for showing the picture full screen, which the browser allows only while it handles
// the key.
constexpr std::array<KeyName<std::string_view>, 28> kKeyNames{{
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
    {"F12", PcKey::kF12},
    {"Enter", ControlCharacterKey{13}},
    {"Tab", ControlCharacterKey{9}},
    {"Backspace", ControlCharacterKey{8}},
    {"Escape", ControlCharacterKey{27}},
    {"Pause", PauseKey{}},
    {"Cancel", PauseKey{}},  // Ctrl+Break, where the browser names it so
}};

KeyAction action_of(const DomKeyEvent& event) {
  if (!event.down) return KeyAction::kRelease;
  return event.repeat ? KeyAction::kRepeat : KeyAction::kPress;
}

unsigned modifiers_of(const DomKeyEvent& event) {
  return (event.shift ? key_modifier::kShift : 0u) | (event.alt ? key_modifier::kAlt : 0u) |
         (event.ctrl ? key_modifier::kCtrl : 0u) | (event.meta ? key_modifier::kSystem : 0u);
}

// A key that types a character is named by it, Shift already applied ("A", "!"); a longer name
// ("Shift", "Dead") types nothing.
std::optional<std::uint32_t> character_of(std::string_view key) {
  const std::vector<std::uint32_t> characters = code_points_of(key);
  if (characters.size() != 1) return std::nullopt;
  return characters[0];
}

}  // namespace

std::optional<KeyEvent> key_event_of(const DomKeyEvent& event) {
  return pc_key_event_of(HostKey{find_key_name(kKeyNames, event.key), character_of(event.key),
                                 modifiers_of(event), action_of(event), event.top_row_digit});
}

}  // namespace zorb::web
