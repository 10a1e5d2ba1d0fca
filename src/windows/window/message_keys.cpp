/*
 * Turns key and character messages into key events, using the scan code to tie together the
 * messages of one key. take() sends a key message to take_key(), which either handles the key
 * there and notes its scan code, or leaves it to the character message that follows. What a key
 * typed is remembered until its release, because the release message does not carry the character.
 * let_go() empties this state when the releases will not come.
 */
#include "windows/window/message_keys.h"

#include "windows/system/virtual_keys.h"

namespace zorb::windows {

namespace {

bool held(int virtual_key) {
  return (GetKeyState(virtual_key) & 0x8000) != 0;
}

// The key's scan code, the extended keys' (the right-hand Ctrl and Alt, the cursor block) apart.
unsigned scan_of(LPARAM lparam) {
  return static_cast<unsigned>((lparam >> 16) & 0x1FF);
}

// Bit 30 of a key message is the key's state before the message, which tells a repeat from a first
// press.
bool was_down(LPARAM lparam) {
  return (lparam & (LPARAM{1} << 30)) != 0;
}

// The character the key types on the layout without Shift, for Ctrl and Alt with it; nothing for
// a dead key.
std::optional<std::uint32_t> unshifted_character(WORD virtual_key) {
  const UINT mapped = MapVirtualKeyW(virtual_key, MAPVK_VK_TO_CHAR);
  // Zero means the key has no character; the top bit marks a dead key.
  if (mapped == 0 || (mapped & 0x80000000u) != 0) return std::nullopt;
  std::uint32_t character = mapped & 0xFFFF;
  // The mapping gives letters as capitals, so Ctrl with the A key arrives as 'A' and is passed on
  // as 'a'.
  if (character >= 'A' && character <= 'Z') character += 'a' - 'A';
  return character;
}

}  // namespace

unsigned held_modifiers() {
  // AltGr shows up as the right Alt with the left Ctrl, so that pair must clear both bits, or
  // characters typed with it would count as commands.
  const bool alt_gr = held(VK_RMENU) && held(VK_LCONTROL);
  unsigned modifiers = held(VK_SHIFT) ? key_modifier::kShift : 0u;
  if (held(VK_CONTROL) && !alt_gr) modifiers |= key_modifier::kCtrl;
  if (held(VK_MENU) && !alt_gr) modifiers |= key_modifier::kAlt;
  if (held(VK_LWIN) || held(VK_RWIN)) modifiers |= key_modifier::kSystem;
  return modifiers;
}

FrontEndCommand MessageKeys::take(UINT message, WPARAM wparam, LPARAM lparam, unsigned modifiers,
                                  std::vector<KeyEvent>& out) {
  const unsigned scan = scan_of(lparam);
  const KeyAction down = was_down(lparam) ? KeyAction::kRepeat : KeyAction::kPress;
  switch (message) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
      return take_key(static_cast<WORD>(wparam), scan, down, modifiers, out);
    case WM_KEYUP:
    case WM_SYSKEYUP:
      release(static_cast<WORD>(wparam), scan, modifiers, out);
      return FrontEndCommand::kNone;
    case WM_CHAR:
    case WM_SYSCHAR:
      // A key already handled by its key message also brings a character, as Enter brings 13;
      // taking both would give the key twice.
      if (by_key_code_.count(scan) == 0)
        take_character(static_cast<char16_t>(wparam), scan, down, out);
      return FrontEndCommand::kNone;
    default:
      return FrontEndCommand::kNone;
  }
}

FrontEndCommand MessageKeys::take_key(WORD virtual_key, unsigned scan, KeyAction action,
                                      unsigned modifiers, std::vector<KeyEvent>& out) {
  HostKey host{named_virtual_key(virtual_key), std::nullopt, modifiers, action};
  if (!host.named) {
    // Without Ctrl or Alt the key is left to its character message, where Shift and dead keys have
    // been applied.
    if ((modifiers & (key_modifier::kCtrl | key_modifier::kAlt)) == 0)
      return FrontEndCommand::kNone;
    host.character = unshifted_character(virtual_key);
    if (!host.character) return FrontEndCommand::kNone;
    typed_[scan] = *host.character;
  }
  // Noted before the command check, so that the character of a key the window keeps for itself is
  // dropped too.
  by_key_code_.insert(scan);
  // The window's own keys: the game sees neither their presses nor their repeats.
  const FrontEndCommand command = front_end_command_of(host);
  if (command != FrontEndCommand::kNone) {
    return action == KeyAction::kPress ? command : FrontEndCommand::kNone;
  }
  push(pc_key_event_of(host), out);
  return FrontEndCommand::kNone;
}

void MessageKeys::take_character(std::uint32_t character, unsigned scan, KeyAction action,
                                 std::vector<KeyEvent>& out) {
  // A character beyond 0xFFFF comes as two messages. The first half is only stored; 0xD83D then
  // 0xDE00 give 0x10000 + 0xF400 + 0x200 = 0x1F600. A second half with no first is ignored.
  if (character >= 0xD800 && character < 0xDC00) {
    high_surrogate_ = static_cast<char16_t>(character);
    return;
  }
  if (character >= 0xDC00 && character < 0xE000) {
    if (high_surrogate_ == 0) return;
    character = 0x10000 + ((high_surrogate_ - 0xD800u) << 10) + (character - 0xDC00);
  }
  high_surrogate_ = 0;
  typed_[scan] = character;
  push(pc_key_event_of(HostKey{std::nullopt, character, 0, action}), out);
}

void MessageKeys::release(WORD virtual_key, unsigned scan, unsigned modifiers,
                          std::vector<KeyEvent>& out) {
  by_key_code_.erase(scan);
  if (const auto named = named_virtual_key(virtual_key)) {
    push(pc_key_event_of(HostKey{named, std::nullopt, modifiers, KeyAction::kRelease}), out);
    return;
  }
  // The character is looked up rather than worked out again, since Shift may have changed since
  // the press: a key that typed '!' is released as '!'. A key with no entry gives no release.
  const auto typed = typed_.find(scan);
  if (typed == typed_.end()) return;
  push(pc_key_event_of(HostKey{std::nullopt, typed->second, 0, KeyAction::kRelease}), out);
  typed_.erase(typed);
}

void MessageKeys::push(std::optional<KeyEvent> event, std::vector<KeyEvent>& out) {
  if (!event) return;
  // Each arrow's last state is kept here, so let_go() knows which ones still need a release.
  if (event->arrow != Arrow::kNone) {
    held_arrows_[static_cast<std::size_t>(event->arrow)] = event->action != KeyAction::kRelease;
  }
  out.push_back(std::move(*event));
}

void MessageKeys::let_go(std::vector<KeyEvent>& out) {
  for (std::size_t arrow = 0; arrow < held_arrows_.size(); ++arrow) {
    if (!held_arrows_[arrow]) continue;
    held_arrows_[arrow] = false;
    out.push_back(KeyEvent{"", static_cast<Arrow>(arrow), KeyAction::kRelease});
  }
  for (const auto& [scan, character] : typed_) {
    push(pc_key_event_of(HostKey{std::nullopt, character, 0, KeyAction::kRelease}), out);
  }
  typed_.clear();
  by_key_code_.clear();
}

}  // namespace zorb::windows
