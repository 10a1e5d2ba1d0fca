#pragma once

#include "console/console.h"

namespace zorb {

// The credits box on rows 2 to 19, drawn out of sight on page 0 while page 1 is shown, so it
// appears complete; then pages 1 and 2 are blanked, page 0 is shown with its cursor at row 20,
// and the program ends in order with exit code 0. The box stays on the terminal afterwards.
[[noreturn]] void run_quit_screen(Console& console);

}  // namespace zorb
