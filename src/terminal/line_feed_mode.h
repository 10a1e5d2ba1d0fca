#pragma once

#include "vt/cursor_moves.h"

namespace zorb::host {

// What LF does on the terminal open as `fd`, from its output modes; kUnknown when they cannot be
// read, or when another output translation could move the cursor elsewhere.
LineFeed line_feed_of_terminal(int fd);

}  // namespace zorb::host
