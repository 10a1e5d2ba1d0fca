#pragma once

#include <SDL.h>

#include <array>
#include <map>
#include <string>
#include <vector>

#include "console/pc_keys.h"
#include "ports/key_event.h"

namespace zorb::host {

// What a key does to the window itself rather than to the game.
using WindowCommand = FrontEndCommand;

// F11 and Alt+Enter switch between the window and the whole screen; the game never sees them.
WindowCommand window_command_of(const SDL_KeyboardEvent& key);

// SDL's key and text events as the PC's keys. Keys without a character code (arrows, F-keys,
// the cursor block, the keypad without Num Lock), the keys of control characters and keys with
// Ctrl or Alt are read from the key event by the layout's key code; the other characters from the
// text event that follows their key event, so that Shift and the keyboard layout decide them.
// Repeats are kRepeat. A release is an event for the arrows and for the keys that typed a
// character, named by what they typed (the keys 1 and 2 hold the joystick's buttons). Keys with
// the system key (Super) held are the desktop's.
class SdlKeys {
 public:
  // Appends the key of a key or text event, if it gives one; returns what a press asks of the
  // window itself.
  WindowCommand take(const SDL_Event& event, std::vector<KeyEvent>& out);
  // The window lost the keyboard, so the keys held now will report no release: lets them go.
  void let_go(std::vector<KeyEvent>& out);

 private:
  WindowCommand take_key(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out);
  void take_text(const char* utf8, std::vector<KeyEvent>& out);
  void note_arrow(const KeyEvent& event);
  // The release of a key that typed a character: its event, named by that character.
  bool let_go_typed(SDL_Scancode key, std::vector<KeyEvent>& out);

  // The text event that follows a key event belongs to that key: it is typed with its action and
  // its system key, or dropped when the key event gave the key already (Alt+letter's text is the
  // plain letter).
  bool drop_next_text_ = false;
  KeyAction next_text_action_ = KeyAction::kPress;
  unsigned next_text_modifiers_ = 0;
  SDL_Scancode next_text_key_ = SDL_SCANCODE_UNKNOWN;
  std::array<bool, 5> held_arrows_{};          // by Arrow
  std::map<SDL_Scancode, std::string> typed_;  // the keys held that typed a character, and what
};

}  // namespace zorb::host
