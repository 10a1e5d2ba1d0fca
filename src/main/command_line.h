#pragma once

#include <string>

namespace zorb {

// What the command line asks for. The game itself takes no arguments.
enum class CommandAction { Play, Help, Version, Refuse };

CommandAction parse_command_line(int argc, const char* const* argv);

std::string help_text();
std::string version_text();
// One line, for standard error, when an argument is refused (exit code 2).
std::string usage_line(const char* program_name);

}  // namespace zorb
