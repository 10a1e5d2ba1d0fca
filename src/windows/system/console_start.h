#pragma once

#include <windows.h>

namespace zorb::windows {

// The console the program finds itself in as it starts.
struct ConsoleAtStart {
  bool attached = false;  // it has one at all
  DWORD processes = 0;    // the processes attached to it, this one included
  bool shown = false;     // it shows as a window of its own
};

ConsoleAtStart console_at_start();

// Whether the program was started without a console to play in, as from Explorer, a shortcut or
// Run: no console is attached (a detached start), or the console is one the system made for this
// program alone and shows as a window of its own, which is what every console program started
// that way is given before its first line runs. A console shared with the shell the program was
// started from, or one that shows no window of its own (a pseudo console behind a terminal
// program, ssh, or Wine's bridge to a Unix terminal), has a player in front of it.
bool started_without_console(const ConsoleAtStart& console);

// Lets go of the console the system made for the program, which then closes.
void let_go_of_console();

}  // namespace zorb::windows
