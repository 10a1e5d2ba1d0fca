#pragma once

#include "frame/command_line.h"

namespace zorb {

// Whether the run shows in a window rather than on the terminal: when asked for, or, when
// neither was asked for, when the process has no terminal but a display is named, as for a
// desktop's launcher. Without either the run goes on as the terminal's does without a terminal.
bool plays_in_window(FrontEndChoice choice, bool has_terminal, bool display_is_named);

// Why the terminal front end cannot play when the process has no terminal: with --terminal, or
// with neither option and no display named for a window.
const char* no_terminal_message(FrontEndChoice choice);

// Whether the environment names a display the window can open on: DISPLAY (X11) or
// WAYLAND_DISPLAY, set and not empty. Either may be nullptr.
bool display_named(const char* x11_display, const char* wayland_display);

}  // namespace zorb
