// One key as a key source reports it.
#pragma once

#include <cstdint>
#include <string>

namespace zorb {

enum class Arrow : std::uint8_t { kNone, kLeft, kRight, kUp, kDown };

// A keyboard that reports only presses (most terminals) gives every key as a press; one that
// reports holds (a window, a page, a terminal with the kitty keyboard protocol) also says when a
// key repeats and when it is let go.
enum class KeyAction : std::uint8_t { kPress, kRepeat, kRelease };

// One key as the keyboard reported it. Arrows also name their direction, for the keyboard
// joystick.
struct KeyEvent {
  // One byte (a character code) or NUL and a PC scan code. A release types nothing: its text is
  // "" for an arrow, which names its direction, and the plain character for a key that types
  // one, which names the key let go.
  std::string text;
  Arrow arrow = Arrow::kNone;
  KeyAction action = KeyAction::kPress;
  // The joystick button (1 or 2) of a key in the 1 or 2 place of the keyboard's top row, where
  // the front end knows the key's place: it fires whatever the layout types there (AZERTY's & and
  // é). 0 for any other key, or where places are not known.
  std::uint8_t fire_button = 0;
  friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

}  // namespace zorb
