#pragma once

#include <SDL.h>

#include <array>
#include <vector>

#include "console/key_event.h"

namespace zorb::host {

// What a key does to the window itself rather than to the game.
enum class WindowCommand { kNone, kToggleFullscreen };

// F11 and Alt+Enter switch between the window and the whole screen; the game never sees them.
WindowCommand window_command_of(const SDL_KeyboardEvent& key);

// SDL's key and text events as the PC's keys. Keys without a character code (arrows, F-keys,
// the cursor block, the keypad without Num Lock) and keys with Ctrl or Alt are read from the key
// event by the layout's key code; the other characters from the text event that follows their
// key event, so that Shift and the keyboard layout decide them. Repeats are kRepeat, releases
// matter only for the arrows. Keys with the system key (Super) held are the desktop's.
class SdlKeys {
 public:
  // Appends the key of a key or text event, if it gives one.
  void take(const SDL_Event& event, std::vector<KeyEvent>& out);
  // The window lost the keyboard, so the arrows held now will report no release: lets them go.
  void let_go(std::vector<KeyEvent>& out);

 private:
  void take_key(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out);
  void take_text(const char* utf8, std::vector<KeyEvent>& out);
  void note_arrow(const KeyEvent& event);

  // The text event that follows a key event belongs to that key: it is typed with its action,
  // or dropped when the key event gave the key already (Alt+letter's text is the plain letter).
  bool drop_next_text_ = false;
  KeyAction next_text_action_ = KeyAction::kPress;
  std::array<bool, 5> held_arrows_{};  // by Arrow
};

}  // namespace zorb::host
