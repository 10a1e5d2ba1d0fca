#pragma once

#include <string>

namespace zorb::windows {

// --help as the Windows program gives it: the same controls as on Linux, with how the game is
// started and shown on Windows, its keys there, and its exit status.
std::string windows_help_text();

}  // namespace zorb::windows
