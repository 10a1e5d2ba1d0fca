/*
 * Turns the program's arguments into a CommandLine and builds the texts that answer them. A lone
 * help or version request is settled first; otherwise the arguments are read left to right into
 * one CommandLine, and the first bad one replaces it with a refusal and ends the reading. Refusals
 * that quote an argument pass it through shown_argument, and usage_line puts the refusal's wording
 * in front of the usage. Nothing here prints or opens a file; results go back to the caller as
 * values.
 */
#include "frame/command_line.h"

#include <cstdio>
#include <utility>

namespace zorb {

namespace {

// Starts from a fresh CommandLine, so assigning the result over a half-read one also drops the log
// path and front end taken so far.
CommandLine refused(std::string reason) {
  CommandLine command;
  command.action = CommandAction::Refuse;
  command.refusal = std::move(reason);
  return command;
}

// Appended piece by piece: GCC 12 at -O3 takes "'" + text + "'" for an overlapping copy.
std::string quoted(std::string_view argument) {
  std::string text(1, '\'');
  text += shown_argument(argument);
  text += '\'';
  return text;
}

bool is_alone_option(std::string_view argument) {
  return argument == "--help" || argument == "-h" || argument == "--version";
}

// Takes one option of a playing command line at argv[at]; on a refusal the command says why.
bool take_play_option(int argc, const char* const* argv, int& at, CommandLine& command) {
  // The order of the tests matters: --log comes first because it alone takes a second argument.
  const std::string_view argument = argv[at];
  if (argument == "--log") {
    // A non-empty path serves as the "already given" mark, which works because an empty FILE is
    // refused below. The bound is tested before argv[at + 1] is read, so a trailing --log reads no
    // character past the arguments.
    if (!command.log_path.empty()) {
      command = refused("'--log' given twice");
    } else if (at + 1 >= argc || argv[at + 1][0] == '\0') {
      command = refused("'--log' needs a FILE");
    } else {
      // Moves the caller's index onto FILE, and the caller's loop then steps past it. FILE is
      // taken whatever it looks like: "--log --window" names a file "--window".
      command.log_path = argv[++at];
      return true;
    }
    return false;
  }
  const bool window = argument == "--window";
  if (!window && argument != "--terminal") {
    // A help or version option gets here only in company, as in "--window --help", hence its own
    // message: '--help' takes no other argument.
    command = refused(is_alone_option(argument) ? quoted(argument) + " takes no other argument"
                                                : "unknown argument " + quoted(argument));
    return false;
  }
  if (command.front_end != FrontEndChoice::kAuto) {  // given twice, or both
    command = refused("'--window' and '--terminal': one of them, once");
    return false;
  }
  command.front_end = window ? FrontEndChoice::kWindow : FrontEndChoice::kTerminal;
  return true;
}

}  // namespace

CommandLine parse_command_line(int argc, const char* const* argv) {
  // With one argument that is neither help nor version, the action stays Play and the loop below
  // reads it as an option.
  if (argc == 2) {
    const std::string_view argument = argv[1];
    CommandLine asked;
    if (argument == "--help" || argument == "-h") asked.action = CommandAction::Help;
    if (argument == "--version") asked.action = CommandAction::Version;
    if (asked.action != CommandAction::Play) return asked;
  }
  CommandLine command;
  for (int at = 1; at < argc; ++at) {
    // On false, command already holds the refusal.
    if (!take_play_option(argc, argv, at, command)) return command;
  }
  return command;
}

std::string help_text(const HelpParts& host) {
  return std::string(
             "Usage: zorbellion [--window | --terminal] [--log FILE] | --help | --version\n"
             "\n"
             "A one-player arcade shooter for the PC's text screen. Green one-eyed cows come\n"
             "down the screen; shoot them before their beams drain your power.\n"
             "\n"
             "Controls during play:\n"
             "  Left, Right arrow   steer the gunner (Down stops it); or a gamepad's stick\n"
             "  1 or gamepad A      Plasmaquantumlaser\n"
             "  2 or gamepad B      Ultramongodisrupter\n"
             "  Space               Supermegaultacannon\n"
             "  E                   quit\n") +
         std::string(host.any_key) + "\n" + std::string(host.options) + "\n" +
         std::string(host.exit_status);
}

std::string help_text() {
  return help_text(
      HelpParts{"Any key, or a gamepad's Start, A or B, leaves the title and a game over.\n",
                "  --window     play in a window, held while minimised or without the keyboard;\n"
                "               arrows steer while pressed; F11 or Alt+Enter: the whole screen\n"
                "  --terminal   play in the terminal, of at least 80 x 25 (in a smaller one\n"
                "               Ctrl+C, Esc or E ends the wait). Without either: the terminal\n"
                "               it runs in, else a window when DISPLAY or WAYLAND_DISPLAY is set\n"
                "  --log FILE   write what the sound and gamepad libraries say and the devices\n"
                "               and terminal features found to FILE, for bug reports\n"
                "With standard input redirected to a file or a pipe, each byte is one key and\n"
                "the end of the input ends the program; Ctrl+C in the terminal then ends it\n"
                "too, by the signal, as in any pipeline.\n",
                "Exit status: 0 after the quit screen, at the end of redirected input or when\n"
                "the window is closed; 1 when standard input cannot be read, the output of\n"
                "--help or --version cannot be written, or another zorbellion holds the\n"
                "terminal; 2 for a bad argument, or a log file that cannot be opened or is a\n"
                "terminal; 129 when the terminal or the window's display goes away; 255 after\n"
                "a run-time error or when neither a terminal nor a window can be set up (no\n"
                "terminal, or no display). Ended by a signal, it restores the terminal and\n"
                "ends by that signal.\n"});
}

std::string version_text() {
  return std::string("zorbellion ") + ZORBELLION_VERSION + "\n";
}

std::string usage_line(const char* program_name, std::string_view refusal) {
  std::string line;
  // For example "zorbellion: unknown argument '--fast'; usage: zorbellion ...".
  if (!refusal.empty()) line = std::string(program_name) + ": " + std::string(refusal) + "; ";
  return line + "usage: " + program_name +
         " [--window | --terminal] [--log FILE] | --help | --version\n";
}

std::string shown_argument(std::string_view argument) {
  std::string shown;
  for (const char byte : argument) {
    // Where char is signed, bytes from 0x80 up would compare below 0x20; unsigned, they pass
    // through unchanged and UTF-8 text stays readable.
    const auto code = static_cast<unsigned char>(byte);
    if (code < 0x20 || code == 0x7f) {
      // Backslash, x, two hex digits and the closing NUL: byte 0x1b becomes \x1b.
      char escaped[5];
      std::snprintf(escaped, sizeof escaped, "\\x%02x", code);
      shown += escaped;
    } else {
      shown += byte;
    }
  }
  return shown;
}

}  // namespace zorb
