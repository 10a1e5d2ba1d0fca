#pragma once

#include "frame/run_frame.h"
#include "windows/system/run_log.h"

namespace zorb::windows {

// One whole run in the console the program was started from, from the start-up to the orderly
// end or the fatal report; returns the exit code.
int run_in_console(const GameEntry& game, RunLog& log);
// The same in a window of the program's own.
int run_in_window(const GameEntry& game, RunLog& log);

}  // namespace zorb::windows
