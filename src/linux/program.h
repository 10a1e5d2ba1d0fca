#pragma once

#include <functional>
#include <memory>

#include "frame/command_line.h"
#include "frame/run_frame.h"

namespace zorb {

namespace host {
class Terminal;
class RunLog;
}  // namespace host

struct ProgramParts {
  // The controlling terminal, or nullptr when there is none.
  std::function<std::unique_ptr<host::Terminal>()> open_terminal;
  GameEntry game;
  // Where --log sends the libraries' messages and the program's notes, or nullptr for nowhere.
  host::RunLog* log = nullptr;
  FrontEndChoice front_end = FrontEndChoice::kTerminal;
  // Whether the environment names a display that a window could open on.
  bool display_named = false;
};

// The real machine's parts: the controlling terminal, main_sequence, the front end asked for and
// the display the environment names.
ProgramParts real_program_parts(host::RunLog* log, FrontEndChoice front_end);

// One whole run, from the start-up to the orderly end or the fatal report; returns the exit code.
// A signal that ended the run is re-raised after the terminal is restored.
int run_program(const ProgramParts& parts);

}  // namespace zorb
