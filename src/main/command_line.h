#pragma once

#include <string>

namespace zorb {

// What the command line asks for. The game itself takes no arguments but --log.
enum class CommandAction { Play, Help, Version, Refuse };

struct CommandLine {
  CommandAction action = CommandAction::Play;
  std::string log_path;  // --log FILE: where the libraries' messages go; "" for nowhere
};

CommandLine parse_command_line(int argc, const char* const* argv);

std::string help_text();
std::string version_text();
// One line, for standard error, when an argument is refused (exit code 2).
std::string usage_line(const char* program_name);

}  // namespace zorb
