/*
 * Turns argv into one CommandLine and builds the texts that go with it. parse_command_line answers
 * a lone help or version request at once; otherwise it hands each argument to take_play_option,
 * which fills the shared CommandLine and moves the index past what it used. The first refusal ends
 * the parse. The text functions only return strings; the caller picks the stream and the exit
 * code.
 */
#include "main/command_line.h"

#include <string_view>

namespace zorb {

namespace {

// Returned whole in place of the half-filled command, so a log path or front end read before the
// bad argument does not reach the caller.
const CommandLine kRefused{CommandAction::Refuse, "", FrontEndChoice::kAuto};

// Takes one option of a playing command line at argv[at]; false when it is refused.
bool take_play_option(int argc, const char* const* argv, int& at, CommandLine& command) {
  const std::string_view argument = argv[at];
  if (argument == "--log") {
    // The bounds test comes first, so argv[at + 1] is read only when it exists. An empty file name
    // is refused, which lets a non-empty log_path stand for "--log was given already".
    if (at + 1 >= argc || argv[at + 1][0] == '\0' || !command.log_path.empty()) return false;
    // Moves at onto the file name; the caller's loop then steps past it. For "--log run.txt
    // --window", at goes from 1 to 2 here and the loop goes on at 3. The name is not examined, so
    // "--log --window" logs to a file called "--window".
    command.log_path = argv[++at];
    return true;
  }
  const bool window = argument == "--window";
  if (!window && argument != "--terminal") return false;
  if (command.front_end != FrontEndChoice::kAuto) return false;  // given twice, or both
  command.front_end = window ? FrontEndChoice::kWindow : FrontEndChoice::kTerminal;
  return true;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  // Help and version count only as the sole argument: "--help --window" goes to the loop below and
  // is refused. With no arguments the loop does not run and the default, Play, is returned.
  if (argc == 2) {
    const std::string_view argument = argv[1];
    if (argument == "--help" || argument == "-h") return CommandLine{CommandAction::Help, ""};
    if (argument == "--version") return CommandLine{CommandAction::Version, ""};
  }
  CommandLine command;
  for (int at = 1; at < argc; ++at) {
    if (!take_play_option(argc, argv, at, command)) return kRefused;
  }
  return command;
}

std::string help_text() {
  return "Usage: zorbellion [--window | --terminal] [--log FILE] | --help | --version\n"
         "\n"
         "A one-player arcade shooter for the PC's text screen. Green one-eyed cows come\n"
         "down the screen; shoot them before their beams drain your power.\n"
         "\n"
         "Controls during play:\n"
         "  Left, Right arrow   steer the gunner (Down stops it); or a gamepad's stick\n"
         "  1 or gamepad A      Plasmaquantumlaser\n"
         "  2 or gamepad B      Ultramongodisrupter\n"
         "  Space               Supermegaultacannon\n"
         "  E                   quit\n"
         "Any key leaves the title screen and starts the next game after a game over.\n"
         "\n"
         "  --window     play in a window, the PC's colour text mode: arrows steer for\n"
         "               as long as they are held; F11 or Alt+Enter: the whole screen\n"
         "  --terminal   play in the terminal, of at least 80 x 25 (in a smaller one\n"
         "               Ctrl+C, Esc or E ends the wait). Without either: the terminal\n"
         "               it runs in, else a window when DISPLAY or WAYLAND_DISPLAY is set\n"
         "  --log FILE   write what the sound and gamepad libraries say and the devices\n"
         "               and terminal features found to FILE, for bug reports\n"
         "With standard input redirected to a file or a pipe, each byte is one key and\n"
         "the end of the input ends the program.\n"
         "\n"
         "Exit status: 0 after the quit screen, at the end of redirected input or when\n"
         "the window is closed; 1 when standard input cannot be read, the output of\n"
         "--help or --version cannot be written, or another zorbellion holds the\n"
         "terminal; 2 for a bad argument or a log file that cannot be opened; 129 when\n"
         "the terminal goes away; 255 after a run-time error or when neither a terminal\n"
         "nor a window can be set up. Ended by a signal, it restores the terminal and\n"
         "ends by that signal.\n";
}

std::string version_text() {
  return std::string("zorbellion ") + ZORBELLION_VERSION + "\n";
}

// program_name must not be null. A refusal needs at least one argument, so argv[0] is there when
// main calls this.
std::string usage_line(const char* program_name) {
  return std::string("usage: ") + program_name +
         " [--window | --terminal] [--log FILE] | --help | --version\n";
}

}  // namespace zorb
