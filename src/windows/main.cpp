// Entry point of the Windows program: the command line's few options, else one run of the game in
// the console or in a window.
#include <windows.h>

#include <string>

#include "frame/command_line.h"
#include "game/main_sequence.h"
#include "windows/program.h"
#include "windows/system/console_start.h"
#include "windows/system/console_streams.h"
#include "windows/system/run_log.h"
#include "windows/windows_help.h"

namespace {

int print(const std::string& text) {
  if (zorb::windows::write_all(GetStdHandle(STD_OUTPUT_HANDLE), text)) return 0;
  zorb::windows::report_error("cannot write to standard output", GetLastError());
  return 1;
}

// The window when asked for, or when neither was asked for and the program was started without a
// console to play in (from Explorer or a shortcut); the console otherwise.
bool plays_in_window(zorb::FrontEndChoice choice) {
  if (choice != zorb::FrontEndChoice::kAuto) return choice == zorb::FrontEndChoice::kWindow;
  return zorb::windows::started_without_console(zorb::windows::console_at_start());
}

int play(const zorb::CommandLine& command) {
  const bool in_window = plays_in_window(command.front_end);
  // The console window the system opened for a start from Explorer would stand empty beside the
  // game's.
  if (in_window && command.front_end == zorb::FrontEndChoice::kAuto) {
    zorb::windows::let_go_of_console();
  }
  HANDLE log_file = INVALID_HANDLE_VALUE;
  if (!command.log_path.empty()) {
    log_file = zorb::windows::RunLog::open_file(command.log_path);
    if (log_file == INVALID_HANDLE_VALUE) {
      zorb::windows::report_error("cannot open the log file " + command.log_path, GetLastError());
      return 2;
    }
    // The game's own console as the log would scribble over the picture.
    if (zorb::windows::is_console(log_file)) {
      CloseHandle(log_file);
      zorb::windows::report_line("cannot write the log to a terminal: " +
                                 zorb::shown_argument(command.log_path));
      return 2;
    }
  }
  zorb::windows::RunLog log(log_file);
  const zorb::GameEntry game = [](zorb::Console& console, zorb::GameState& state,
                                  zorb::ScreensAroundPlay& screens) {
    zorb::main_sequence(console, state, screens);
  };
  return in_window ? zorb::windows::run_in_window(game, log)
                   : zorb::windows::run_in_console(game, log);
}

}  // namespace

int main(int argc, char** argv) {
  const zorb::CommandLine command = zorb::parse_command_line(argc, argv);
  switch (command.action) {
    case zorb::CommandAction::Help:
      return print(zorb::windows::windows_help_text());
    case zorb::CommandAction::Version:
      return print(zorb::version_text());
    case zorb::CommandAction::Refuse:
      zorb::windows::write_all(GetStdHandle(STD_ERROR_HANDLE),
                               zorb::usage_line(argv[0], command.refusal));
      return 2;
    case zorb::CommandAction::Play:
      break;
  }
  return play(command);
}
