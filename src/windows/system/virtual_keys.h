#pragma once

#include <windows.h>

#include <optional>

#include "console/pc_keys.h"

namespace zorb::windows {

// What a virtual key that types no character of its own stands for on a PC: the one table of
// key names for the console's key records and the window's key messages.
std::optional<NamedKey> named_virtual_key(WORD virtual_key);

}  // namespace zorb::windows
