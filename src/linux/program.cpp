#include "linux/program.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <string>
#include <utility>

#include "frame/run_frame.h"
#include "frame/startup_failures.h"
#include "game/main_sequence.h"
#include "linux/front_end_choice.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/console_streams.h"
#include "linux/system/monotonic_clock.h"
#include "linux/system/run_log.h"
#include "linux/system/signal_handlers.h"
#include "linux/system/standard_streams.h"
#include "linux/system/stderr_capture.h"
#include "linux/system/termination.h"
#include "terminal/terminal.h"
#include "terminal/terminal_shell.h"
#include "window/window_shell.h"

namespace zorb {

namespace {

constexpr const char* kStartupFailureMessage = "Error during run-time initialization";
constexpr int kTerminalInUseExitCode = 1;

int report_nowhere_to_show(host::StderrCapture& capture, const char* message) {
  capture.release();
  report_line(message);
  return 255;
}

int report_startup_failure(host::StderrCapture& capture) {
  capture.release();
  std::fputs(kStartupFailureMessage, stdout);
  std::fputs("\n", stdout);
  std::fflush(stdout);
  return 255;
}

// How the run ended, the last line of the log; then what the log lost, if anything, once on
// standard error. The log waits a moment at most for a file that takes its lines slowly.
void finish_log(host::RunLog& log, int exit_code) {
  if (const int signal_number = host::termination_signal(); signal_number != 0) {
    // The real-time signals have no abbreviation.
    const char* name = sigabbrev_np(signal_number);
    log.line(name != nullptr ? std::string("end: by SIG") + name
                             : "end: by signal " + std::to_string(signal_number));
  } else {
    log.line("end: exit status " + std::to_string(exit_code));
  }
  log.finish();
  if (const std::string loss = log.loss_report(); !loss.empty()) report_line(loss);
}

// What the end after a lost display needs; the library's handler passes it back.
struct LostDisplayEnd {
  host::RunLog& log;
  host::StderrCapture& capture;
};

// Nothing more can be done with the display, and the library's state around it is broken: the
// run ends from the handler, with what was held back of standard error shown and the log's last
// lines, as a terminal that goes away ends it.
[[noreturn]] void end_after_lost_display(void* context) {
  auto& end = *static_cast<LostDisplayEnd*>(context);
  end.log.line("window: the display went away");
  end.capture.release();
  finish_log(end.log, host::kDisplayGoneExitCode);
  std::_Exit(host::kDisplayGoneExitCode);
}

}  // namespace

ProgramParts real_program_parts(host::RunLog* log, FrontEndChoice front_end) {
  return ProgramParts{host::Terminal::open_controlling,
                      [](Console& console, GameState& game, ScreensAroundPlay& screens) {
                        main_sequence(console, game, screens);
                      },
                      log, front_end,
                      display_named(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"))};
}

int run_program(const ProgramParts& parts) {
  host::note_termination_signals();  // the run's handlers come once its devices are set up
  std::setlocale(LC_CTYPE, "");
  host::RunLog no_log;
  host::RunLog& log = parts.log != nullptr ? *parts.log : no_log;
  host::StderrCapture capture(log);  // nothing a library prints may land in the picture

  // The window leaves the terminal it may have been started from alone.
  std::unique_ptr<host::Terminal> terminal;
  bool window = parts.front_end == FrontEndChoice::kWindow;
  try {
    if (!window) terminal = parts.open_terminal();
    window = plays_in_window(parts.front_end, terminal != nullptr, parts.display_named);
    if (!window && !terminal) throw NowhereToShow(no_terminal_message(parts.front_end));
    // Keys from redirected input leave the terminal's signal keys as a way out.
    if (terminal) terminal->take_over(!decide_console_flags(terminal->fd()).input_is_console);
  } catch (const StartupFailure&) {
    terminal.reset();
    return report_startup_failure(capture);
  } catch (const NowhereToShow& nowhere) {
    return report_nowhere_to_show(capture, nowhere.what());
  } catch (const host::TerminalInUse& refused) {
    capture.release();
    report_line(refused.what());
    return kTerminalInUseExitCode;
  }

  int exit_code = 255;
  int input_error = 0;
  LostDisplayEnd lost_display_end{log, capture};
  try {
    host::MonotonicClock clock;
    // The window needs SDL for its first picture; the terminal loads it once that is shown.
    host::SdlSession sdl(log, window ? host::SdlSession::Loading::kAtFirstUse
                                     : host::SdlSession::Loading::kWhenAllowed);
    std::unique_ptr<Shell> shell;
    if (window) {
      shell = std::make_unique<WindowShell>(clock, sdl, log, decide_window_console_flags(),
                                            end_after_lost_display, &lost_display_end);
    } else {
      shell = std::make_unique<TerminalShell>(*terminal, clock, sdl, log);
    }
    RunFrame frame(*shell);
    exit_code = frame.run(parts.game);
    input_error = frame.input_error();
  } catch (const NowhereToShow& nowhere) {
    return report_nowhere_to_show(capture, nowhere.what());
  } catch (const StartupFailure&) {
    terminal.reset();
    return report_startup_failure(capture);
  }
  terminal.reset();
  capture.release();
  if (input_error != 0) report_error("cannot read standard input", input_error);
  finish_log(log, exit_code);
  host::reraise_termination_signal();
  return exit_code;
}

}  // namespace zorb
