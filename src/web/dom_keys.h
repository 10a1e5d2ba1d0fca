#pragma once

#include <string>
#include <string_view>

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
};

// The page reports presses, repeats and releases as a terminal with the kitty keyboard protocol
// (flags 1 and 2) does, so the console's key decoder turns them into PC keys and drives the
// keyboard joystick exactly. This is that terminal's answer to the protocol query.
inline constexpr std::string_view kKeyboardProtocolReply = "\x1b[?3u";

// The bytes such a terminal sends for the event; empty for keys that give the game nothing
// (modifier keys alone, dead keys, the system key's combinations).
std::string kitty_bytes(const DomKeyEvent& event);

}  // namespace zorb::web
