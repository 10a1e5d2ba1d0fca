#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "ports/key_event.h"

namespace zorb::web {

// A browser keyboard event as the page sees it: KeyboardEvent.key and its flags.
struct DomKeyEvent {
  std::string key;  // "a", "A", " ", "ArrowLeft", "F1", "Enter", ...
  bool down = true;
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool meta = false;
  // 1 or 2 for the key in that place of the top row (KeyboardEvent.code Digit1, Digit2), else 0.
  std::uint8_t top_row_digit = 0;
};

// The PC key of the event, pressed, repeated or let go; nothing for events that give the game
// nothing (modifier keys alone, dead keys, the presses of the system key's combinations, the
// release of a key that is neither an arrow nor one that types a character). A release with the
// system key held still counts, so that no key stays held.
std::optional<KeyEvent> key_event_of(const DomKeyEvent& event);

}  // namespace zorb::web
