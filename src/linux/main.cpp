// Entry point: the command line's few options, else one run of the game.
#include <unistd.h>

#include <cerrno>
#include <cstdio>

#include "frame/command_line.h"
#include "linux/program.h"
#include "linux/system/run_log.h"
#include "linux/system/standard_streams.h"

namespace {

int print(const std::string& text, const zorb::ClosedStreams& closed) {
  if (zorb::write_standard_output(text, closed)) return 0;
  zorb::report_error("cannot write to standard output", errno);
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  const zorb::ClosedStreams closed = zorb::open_missing_standard_streams();
  const zorb::CommandLine command = zorb::parse_command_line(argc, argv);
  switch (command.action) {
    case zorb::CommandAction::Help:
      return print(zorb::help_text(), closed);
    case zorb::CommandAction::Version:
      return print(zorb::version_text(), closed);
    case zorb::CommandAction::Refuse:
      std::fputs(zorb::usage_line(argv[0], command.refusal).c_str(), stderr);
      return 2;
    case zorb::CommandAction::Play:
      break;
  }
  const int log_fd =
      command.log_path.empty() ? -1 : zorb::host::RunLog::open_file(command.log_path);
  if (!command.log_path.empty() && log_fd < 0) {
    zorb::report_error("cannot open the log file " + command.log_path, errno);
    return 2;
  }
  // The game's own terminal as the log would scribble over the picture, and the log's lines
  // would never be read there.
  if (log_fd >= 0 && isatty(log_fd) != 0) {
    close(log_fd);
    zorb::report_line("cannot write the log to a terminal: " +
                      zorb::shown_argument(command.log_path));
    return 2;
  }
  zorb::host::RunLog log(log_fd);
  if (!command.log_path.empty() && !log.enabled()) {
    zorb::report_error("cannot open the log file " + command.log_path, errno);
    return 2;
  }
  return zorb::run_program(zorb::real_program_parts(&log, command.front_end));
}
