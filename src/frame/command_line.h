#pragma once

#include <string>
#include <string_view>

namespace zorb {

// What the command line asks for. The game itself takes no arguments but the front end and --log.
enum class CommandAction { Play, Help, Version, Refuse };

// Where the game is shown: --terminal, --window, or neither (decided by what the process has).
enum class FrontEndChoice { kAuto, kTerminal, kWindow };

struct CommandLine {
  CommandAction action = CommandAction::Play;
  std::string log_path;  // --log FILE: where the libraries' messages go; "" for nowhere
  FrontEndChoice front_end = FrontEndChoice::kAuto;
  // With Refuse: what was wrong, naming the argument refused ("unknown argument '--fast'").
  std::string refusal;
};

CommandLine parse_command_line(int argc, const char* const* argv);

// What --help says that differs from system to system: what leaves the title, the options' and
// redirected input's paragraph, and the exit status.
struct HelpParts {
  std::string_view any_key;
  std::string_view options;
  std::string_view exit_status;
};
// The controls, then the system's parts.
std::string help_text(const HelpParts& host);
// The Linux program's.
std::string help_text();
std::string version_text();
// One line, for standard error, when an argument is refused (exit code 2): what was refused, then
// the usage. An empty refusal gives the usage alone.
std::string usage_line(const char* program_name, std::string_view refusal = {});
// The argument as it can be shown on a terminal: control bytes as \xNN, so that an argument
// cannot send the terminal a command.
std::string shown_argument(std::string_view argument);

}  // namespace zorb
