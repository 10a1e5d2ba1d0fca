#include "page/dom_keys.h"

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

// F11 is missing: the page keeps it for showing the picture full screen.
constexpr std::array<NamedKey, 22> kNamedKeys{{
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

KeyAction action_of(const DomKeyEvent& event) {
  if (!event.down) return KeyAction::kRelease;
  return event.repeat ? KeyAction::kRepeat : KeyAction::kPress;
}

unsigned modifiers_of(const DomKeyEvent& event) {
  return (event.shift ? key_modifier::kShift : 0u) | (event.alt ? key_modifier::kAlt : 0u) |
         (event.ctrl ? key_modifier::kCtrl : 0u);
}

}  // namespace

std::optional<KeyEvent> key_event_of(const DomKeyEvent& event) {
  if (event.meta) return std::nullopt;  // the system's own shortcuts
  if (const auto key = named_key(event.key)) {
    return pc_key_event(*key, modifiers_of(event), action_of(event));
  }
  if (event.key == "Pause" || event.key == "Cancel") {  // Ctrl+Break
    if (!event.down || !event.ctrl) return std::nullopt;
    return break_key_event(action_of(event));
  }
  // The browser's character already carries Shift ("A", "!").
  if (const auto character = control_character(event.key)) {
    return character_key_event(*character, modifiers_of(event), action_of(event));
  }
  // A key that types one character; a name like "Shift" or "Dead" types nothing.
  const std::vector<std::uint32_t> characters = code_points_of(event.key);
  if (characters.size() != 1) return std::nullopt;
  return character_key_event(characters[0], modifiers_of(event), action_of(event));
}

}  // namespace zorb::web
