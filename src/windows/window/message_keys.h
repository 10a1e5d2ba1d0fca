#pragma once

#include <windows.h>

#include <array>
#include <cstdint>
#include <map>
#include <set>
#include <vector>

#include "console/pc_keys.h"
#include "ports/key_event.h"

namespace zorb::windows {

// The modifier keys held as the window's keyboard reports them (key_modifier bits). AltGr, which
// the system reports as Ctrl with Alt, types the layout's third characters and is neither.
unsigned held_modifiers();

// The window's key messages as the PC's keys. The keys that type no character of their own, and
// every key held with Ctrl or Alt, are read from their key message by the virtual key; the other
// characters from the character message that the key's translation brings, so that Shift, the
// layout and its dead keys decide them. A key message says whether its key was down already, so
// the system's repeats are kRepeat; a release is an event for the arrows and for the keys that
// typed a character, named by that character (1 and 2 hold the joystick's buttons). Each key is
// known by its scan code, which its key and character messages share.
class MessageKeys {
 public:
  // Appends the key of a key or character message, if it gives one; returns what a press asks of
  // the window itself. `modifiers`: held_modifiers() as the message came.
  FrontEndCommand take(UINT message, WPARAM wparam, LPARAM lparam, unsigned modifiers,
                       std::vector<KeyEvent>& out);
  // The window lost the keyboard, so the keys held now will report no release: lets them go.
  void let_go(std::vector<KeyEvent>& out);

 private:
  FrontEndCommand take_key(WORD virtual_key, unsigned scan, KeyAction action, unsigned modifiers,
                           std::vector<KeyEvent>& out);
  void take_character(std::uint32_t character, unsigned scan, KeyAction action,
                      std::vector<KeyEvent>& out);
  void release(WORD virtual_key, unsigned scan, unsigned modifiers, std::vector<KeyEvent>& out);
  void push(std::optional<KeyEvent> event, std::vector<KeyEvent>& out);

  std::set<unsigned> by_key_code_;           // keys held whose characters are not typed
  std::map<unsigned, std::uint32_t> typed_;  // keys held that typed a character, and which
  std::array<bool, 5> held_arrows_{};        // by Arrow
  char16_t high_surrogate_ = 0;              // the first half of a character beyond 0xFFFF
};

}  // namespace zorb::windows
