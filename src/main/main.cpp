// Entry point: the command line's few options, else one run of the game.
#include <cstdio>

#include "main/command_line.h"
#include "main/program.h"

int main(int argc, char** argv) {
  switch (zorb::parse_command_line(argc, argv)) {
    case zorb::CommandAction::Help:
      std::fputs(zorb::help_text().c_str(), stdout);
      return 0;
    case zorb::CommandAction::Version:
      std::fputs(zorb::version_text().c_str(), stdout);
      return 0;
    case zorb::CommandAction::Refuse:
      std::fputs(zorb::usage_line(argv[0]).c_str(), stderr);
      return 2;
    case zorb::CommandAction::Play:
      break;
  }
  return zorb::run_program(zorb::real_program_parts());
}
