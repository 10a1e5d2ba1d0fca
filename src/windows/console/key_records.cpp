#include "windows/console/key_records.h"

#include "console/pc_keys.h"
#include "windows/system/virtual_keys.h"

namespace zorb::windows {

namespace {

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
  host.named = named_virtual_key(key);
  if (!host.named) host.character = character_of(record, host.modifiers);
  return pc_key_event_of(host);
}

}  // namespace zorb::windows
