/*
 * Sets up one run of the game in the console or in a window, plays it through RunFrame and returns
 * its exit code. The console run needs a screen buffer and then its modes taken over before the
 * watch, clock, sound and shell are built; the window run has no modes to take over or put back. A
 * StartupFailure in either ends with one message on standard output and exit code 255.
 */
#include "windows/program.h"

#include <cstdio>
#include <string>

#include "frame/startup_failures.h"
#include "windows/audio/audio_output.h"
#include "windows/console/console_modes.h"
#include "windows/console/console_shell.h"
#include "windows/system/console_streams.h"
#include "windows/system/run_end_watch.h"
#include "windows/system/windows_clock.h"
#include "windows/window/window_shell.h"

namespace zorb::windows {

namespace {

constexpr const char* kStartupFailureMessage = "Error during run-time initialization";
constexpr const char* kNoConsoleMessage = "cannot open the console: no console";

// The console's screen buffer, also when standard output is redirected; nullptr without one.
HANDLE open_console_output() {
  const HANDLE output = GetStdHandle(STD_OUTPUT_HANDLE);
  if (is_console(output)) return output;
  const HANDLE opened =
      CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                  nullptr, OPEN_EXISTING, 0, nullptr);
  return opened == INVALID_HANDLE_VALUE ? nullptr : opened;
}

std::string console_size_text(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return "size unknown";
  // The window's edges are inclusive: columns 0 to 79 give 79 - 0 + 1 = 80.
  return std::to_string(info.srWindow.Right - info.srWindow.Left + 1) + " x " +
         std::to_string(info.srWindow.Bottom - info.srWindow.Top + 1);
}

int report_startup_failure() {
  write_all(GetStdHandle(STD_OUTPUT_HANDLE), std::string(kStartupFailureMessage) + "\r\n");
  return 255;
}

}  // namespace

int run_in_console(const GameEntry& game, RunLog& log) {
  const HANDLE output = open_console_output();
  if (output == nullptr) {
    report_line(kNoConsoleMessage);
    return 255;
  }
  const HANDLE standard_input = GetStdHandle(STD_INPUT_HANDLE);
  // With redirected input this is null, and the watch then takes Ctrl+C as a request to end
  // instead of as a key.
  const HANDLE input = is_console(standard_input) ? standard_input : nullptr;
  log.line("console: " + console_size_text(output) + ", virtual-terminal sequences");
  log.line(input != nullptr ? "keys: the console's key records"
                            : "keys: one byte of standard input each");
  ConsoleModes modes(input, output);
  if (!modes.take_over()) {
    log.line("console: takes no virtual-terminal sequences");
    return report_startup_failure();
  }
  int exit_code = 255;
  {
    RunEndWatch watch(input != nullptr);
    try {
      // The shell keeps references to the clock and the tones, and its destructor clears the
      // clock's wait hook, so both are declared before it and outlive it.
      WindowsClock clock;
      AudioOutput tones(clock, log);
      ConsoleShell shell(input, output, modes, clock, watch, tones);
      RunFrame frame(shell);
      exit_code = frame.run(game);
      if (frame.input_error() != 0) {
        report_error("cannot read standard input", static_cast<DWORD>(frame.input_error()));
      }
    } catch (const StartupFailure&) {
      modes.restore();
      return report_startup_failure();
    }
    // Put back while the watch still stands: its destructor signals that the run has ended, which
    // lets a waiting close handler return and the system end the process.
    modes.restore();
    log.line("end: exit status " + std::to_string(exit_code));
  }
  return exit_code;
}

int run_in_window(const GameEntry& game, RunLog& log) {
  log.line("window: the text mode's pixels, keys from the window");
  int exit_code = 255;
  // With false, Ctrl+C or Ctrl+Break in a console the program is still attached to asks the run to
  // end.
  RunEndWatch watch(false);
  try {
    WindowsClock clock;
    AudioOutput tones(clock, log);
    WindowShell shell(clock, watch.end_requested(), tones);
    RunFrame frame(shell);
    exit_code = frame.run(game);
  } catch (const StartupFailure&) {
    return report_startup_failure();
  }
  log.line("end: exit status " + std::to_string(exit_code));
  return exit_code;
}

}  // namespace zorb::windows
