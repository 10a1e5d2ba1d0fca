#include "main/command_line.h"

#include <string_view>

namespace zorb {

CommandAction parse_command_line(int argc, const char* const* argv) {
  if (argc <= 1) return CommandAction::Play;
  if (argc > 2) return CommandAction::Refuse;
  const std::string_view argument = argv[1];
  if (argument == "--help" || argument == "-h") return CommandAction::Help;
  if (argument == "--version") return CommandAction::Version;
  return CommandAction::Refuse;
}

std::string help_text() {
  return "Usage: zorbellion [--help | --version]\n"
         "\n"
         "A one-player arcade shooter for the text terminal. Green one-eyed cows come down the\n"
         "screen; shoot them before their beams drain your power.\n"
         "\n"
         "Controls during play:\n"
         "  Left, Right arrow   steer the gunner (Down stops it); or a gamepad's left stick\n"
         "  1 or gamepad A      Plasmaquantumlaser\n"
         "  2 or gamepad B      Ultramongodisrupter\n"
         "  Space               Supermegaultacannon\n"
         "  E                   quit\n"
         "Any key leaves the title screen and starts the next game after a game over.\n"
         "\n"
         "Needs a terminal of at least 80 x 25. With standard input redirected, each byte is\n"
         "one key and the end of the input ends the program.\n"
         "\n"
         "Exit status: 0 after the quit screen or at the end of redirected input, 2 for a bad\n"
         "argument, 129 when the terminal goes away, 255 after a run-time error.\n";
}

std::string version_text() {
  return std::string("zorbellion ") + ZORBELLION_VERSION + "\n";
}

std::string usage_line(const char* program_name) {
  return std::string("usage: ") + program_name + " [--help | --version]\n";
}

}  // namespace zorb
