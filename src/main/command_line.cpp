#include "main/command_line.h"

#include <string_view>

namespace zorb {

CommandLine parse_command_line(int argc, const char* const* argv) {
  if (argc <= 1) return CommandLine{};
  const std::string_view argument = argv[1];
  if (argument == "--log" && argc == 3 && argv[2][0] != '\0') {
    return CommandLine{CommandAction::Play, argv[2]};
  }
  if (argc > 2) return CommandLine{CommandAction::Refuse, ""};
  if (argument == "--help" || argument == "-h") return CommandLine{CommandAction::Help, ""};
  if (argument == "--version") return CommandLine{CommandAction::Version, ""};
  return CommandLine{CommandAction::Refuse, ""};
}

std::string help_text() {
  return "Usage: zorbellion [--log FILE | --help | --version]\n"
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
         "Needs a terminal of at least 80 x 25; in a smaller one Ctrl+C, Esc or E ends the\n"
         "wait for a larger one. With standard input redirected, each byte is one key and the\n"
         "end of the input ends the program.\n"
         "\n"
         "Options:\n"
         "  --log FILE   write what the sound and gamepad libraries say, and the audio device,\n"
         "               gamepads and terminal features found, to FILE, for bug reports\n"
         "  --help       show this text\n"
         "  --version    show the version\n"
         "\n"
         "Exit status: 0 after the quit screen or at the end of redirected input; 1 when\n"
         "standard input cannot be read, the output of --help or --version cannot be written,\n"
         "or another zorbellion holds the terminal; 2 for a bad argument or a log file that\n"
         "cannot be opened; 129 when the terminal goes away; 255 after a run-time error.\n"
         "Ended by a signal, it restores the terminal and ends by that signal.\n";
}

std::string version_text() {
  return std::string("zorbellion ") + ZORBELLION_VERSION + "\n";
}

std::string usage_line(const char* program_name) {
  return std::string("usage: ") + program_name + " [--log FILE | --help | --version]\n";
}

}  // namespace zorb
