#include "windows/console/key_records.h"

#include <array>

#include "console/pc_keys.h"

namespace zorb::windows {

namespace {

// The virtual keys that type no character of their own.
constexpr std::array<KeyName<WORD>, 30> kVirtualKeys{{
    {VK_UP, PcKey::kUp},
    {VK_DOWN, PcKey::kDown},
    {VK_LEFT, PcKey::kLeft},
    {VK_RIGHT, PcKey::kRight},
    {VK_HOME, PcKey::kHome},
    {VK_END, PcKey::kEnd},
    {VK_PRIOR, PcKey::kPageUp},
    {VK_NEXT, PcKey::kPageDown},
    {VK_INSERT, PcKey::kInsert},
    {VK_DELETE, PcKey::kDelete},
    {VK_CLEAR, PcKey::kBegin},
    {VK_F1, PcKey::kF1},
    {VK_F2, PcKey::kF2},
    {VK_F3, PcKey::kF3},
    {VK_F4, PcKey::kF4},
    {VK_F5, PcKey::kF5},
    {VK_F6, PcKey::kF6},
    {VK_F7, PcKey::kF7},
    {VK_F8, PcKey::kF8},
    {VK_F9, PcKey::kF9},
    {VK_F10, PcKey::kF10},
    {VK_F11, PcKey::kF11},
    {VK_F12, PcKey::kF12},
    {VK_RETURN, ControlCharacterKey{13}},
    {VK_TAB, ControlCharacterKey{9}},
    {VK_BACK, ControlCharacterKey{8}},
    {VK_ESCAPE, ControlCharacterKey{27}},
    {VK_PAUSE, PauseKey{}},
    // The keypad's Enter and the main one are one key to the game.
    {VK_SEPARATOR, ControlCharacterKey{13}},
    {VK_CANCEL, PauseKey{}},
}};

unsigned modifiers_of(DWORD state) {
  unsigned modifiers = 0;
  if ((state & SHIFT_PRESSED) != 0) modifiers |= key_modifier::kShift;
  if ((state & (LEFT_ALT_PRESSED | RIGHT_ALT_PRESSED)) != 0) modifiers |= key_modifier::kAlt;
  if ((state & (LEFT_CTRL_PRESSED | RIGHT_CTRL_PRESSED)) != 0) modifiers |= key_modifier::kCtrl;
  return modifiers;
}

// The character the key types, before Ctrl and Alt: the console gives Ctrl+letter as its control
// code, and AltGr (right Alt with Ctrl) as the layout's character, which Ctrl and Alt do not
// change.
std::optional<std::uint32_t> character_of(const KEY_EVENT_RECORD& record, unsigned& modifiers) {
  const auto character = static_cast<std::uint32_t>(record.uChar.UnicodeChar);
  const WORD key = record.wVirtualKeyCode;
  if (character == 0) return std::nullopt;
  const bool alt_gr = (record.dwControlKeyState & RIGHT_ALT_PRESSED) != 0 &&
                      (record.dwControlKeyState & LEFT_CTRL_PRESSED) != 0;
  if (alt_gr && character >= 0x20) {
    modifiers &= ~(key_modifier::kAlt | key_modifier::kCtrl);
    return character;
  }
  if (character < 0x20 && key >= 'A' && key <= 'Z') return 'a' + (key - 'A');
  return character;
}

}  // namespace

std::optional<KeyEvent> KeyRecordReader::event_of(const KEY_EVENT_RECORD& record) {
  const WORD key = record.wVirtualKeyCode;
  const bool was_down = key < down_.size() && down_[key];
  if (key < down_.size()) down_[key] = record.bKeyDown != 0;
  HostKey host;
  host.modifiers = modifiers_of(record.dwControlKeyState);
  host.action = record.bKeyDown == 0 ? KeyAction::kRelease
                : was_down           ? KeyAction::kRepeat
                                     : KeyAction::kPress;
  host.named = find_key_name(kVirtualKeys, key);
  if (!host.named) host.character = character_of(record, host.modifiers);
  return pc_key_event_of(host);
}

}  // namespace zorb::windows
