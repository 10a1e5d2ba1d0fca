/*
 * Chooses between window and terminal from the arguments alone, without reading the environment
 * itself.
 */
#include "linux/front_end_choice.h"

namespace zorb {

bool plays_in_window(FrontEndChoice choice, bool has_terminal, bool display_is_named) {
  switch (choice) {
    case FrontEndChoice::kWindow:
      return true;
    case FrontEndChoice::kTerminal:
      return false;
    case FrontEndChoice::kAuto:
      break;
  }
  // Only kAuto gets here: with a terminal present, a named display does not matter.
  return !has_terminal && display_is_named;
}

const char* no_terminal_message(FrontEndChoice choice) {
  return choice == FrontEndChoice::kTerminal
             ? "cannot open the terminal: no terminal"
             : "cannot open the terminal: no terminal, and no display for a window";
}

bool display_named(const char* x11_display, const char* wayland_display) {
  // The null test must come first, as value[0] cannot be read through nullptr.
  const auto set = [](const char* value) { return value != nullptr && value[0] != '\0'; };
  return set(x11_display) || set(wayland_display);
}

}  // namespace zorb
