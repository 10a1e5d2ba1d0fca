/*
 * Frames one run: it sets the process-wide signal and locale state, captures standard error, takes
 * over the terminal, then builds the host and the machine and plays. The end undoes this in
 * reverse: machine and host go first, then the terminal, then the capture, and only then are
 * errors reported.
 */
#include "main/program.h"

#include <clocale>
#include <csignal>
#include <cstdio>
#include <new>

#include "game/main_sequence.h"
#include "host/sdl/sdl_session.h"
#include "host/system/monotonic_clock.h"
#include "host/system/run_log.h"
#include "host/system/signal_handlers.h"
#include "host/system/stderr_capture.h"
#include "host/terminal/terminal.h"
#include "main/machine.h"
#include "main/standard_streams.h"
#include "main/terminal_host.h"

namespace zorb {

namespace {

constexpr const char* kStartupFailureMessage = "Error during run-time initialization";
constexpr int kTerminalInUseExitCode = 1;

int report_startup_failure(host::StderrCapture& capture) {
  capture.release();
  std::fputs(kStartupFailureMessage, stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  return 255;
}

}  // namespace

ProgramParts real_program_parts(host::RunLog* log) {
  // The terminal is not opened here: run_program calls this function inside its try block, where a
  // failure becomes an exit code.
  return ProgramParts{host::Terminal::open_controlling,
                      [](Console& console, GameState& game, FrontEnd& front_end) {
                        main_sequence(console, game, front_end);
                      },
                      log};
}

int run_program(const ProgramParts& parts) {
  // Ctrl+C is a key in raw mode; SIGINT sent from elsewhere must not end the game either.
  std::signal(SIGINT, SIG_IGN);
  // Only character handling follows the user's environment; number formatting stays that of the C
  // locale.
  std::setlocale(LC_CTYPE, "");
  host::RunLog no_log;
  // no_log is declared before the capture, so the log it refers to outlives it.
  host::RunLog& log = parts.log != nullptr ? *parts.log : no_log;
  host::StderrCapture capture(log);  // nothing a library prints may land in the picture

  std::unique_ptr<host::Terminal> terminal;
  try {
    terminal = parts.open_terminal();
    if (terminal) terminal->take_over();
  } catch (const host::StartupFailure&) {
    terminal.reset();
    return report_startup_failure(capture);
  } catch (const host::TerminalInUse& refused) {
    capture.release();
    report_line(refused.what());
    return kTerminalInUseExitCode;
  }

  int exit_code = 255;
  int input_error = 0;
  try {
    // Order matters: the host and the machine are given references to the objects above them, and
    // destruction runs from the bottom up.
    host::MonotonicClock clock;
    host::SdlSession sdl(log, host::SdlSession::Loading::kWhenAllowed);
    TerminalHost console_host(terminal.get(), clock, sdl, log);
    Machine machine(console_host, clock, sdl);
    exit_code = machine.run(parts.game);
    // Copied out now, as the machine is gone when this block ends.
    input_error = machine.input_error();
  } catch (const host::StartupFailure&) {
    terminal.reset();
    return report_startup_failure(capture);
  }
  terminal.reset();
  capture.release();
  if (input_error != 0) report_error("cannot read standard input", input_error);
  host::reraise_termination_signal();
  return exit_code;
}

}  // namespace zorb
