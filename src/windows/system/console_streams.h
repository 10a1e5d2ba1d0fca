#pragma once

#include <windows.h>

#include <string_view>

#include "ports/console_flags.h"

namespace zorb::windows {

// Standard input and output are the console when they are its input and its screen buffer: a
// character device the console answers for. A file, a pipe or another device (NUL) is not.
ConsoleFlags decide_console_flags();
bool is_console(HANDLE handle);

// Writes all of the text to the handle; false when a write fails.
bool write_all(HANDLE handle, std::string_view text);
// A line on standard error, and one with the system's message for an error code.
void report_line(std::string_view line);
void report_error(std::string_view what, DWORD error);

}  // namespace zorb::windows
