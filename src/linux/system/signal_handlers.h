#pragma once

namespace zorb::host {

// What the handlers act on: hooks that the program frame wires to the terminal, the clock and
// the display. Every hook may be null, is called from a signal handler with `context` and must be
// async-signal-safe; each must stay valid until remove_signal_handlers().
struct SignalTargets {
  // A crash, a stop or a second request to end: the terminal in its own modes again, at once.
  void (*restore)(void* context) noexcept = nullptr;
  // SIGTSTP, just before the process stops, and SIGCONT, as it goes on: the clock leaves the
  // stopped time out.
  void (*stopping)(void* context) noexcept = nullptr;
  void (*continued)(void* context) noexcept = nullptr;
  // SIGCONT, after `continued`: the terminal taken over again.
  void (*resume)(void* context) noexcept = nullptr;
  // SIGCONT, SIGWINCH: everything repainted.
  void (*repaint)(void* context) noexcept = nullptr;
  void* context = nullptr;
  int captured_stderr_fd = -1;  // shown on the real standard error when the program crashes
  int real_stderr_fd = -1;
};

// From the start of a run until install_signal_handlers(): a signal that would end the run is kept
// (termination_signal()) rather than ending the process with the terminal half set up or being
// lost, and the run ends by it at its first wait.
void note_termination_signals();
// Installs the program's handlers on the calling (game) thread:
// - SIGPIPE is ignored for the whole run;
// - SIGTERM, SIGINT, SIGHUP, SIGQUIT and every other signal whose default action ends the process
//   (SIGUSR1, SIGALRM, SIGXCPU, the real-time signals, ...) end the run in order through
//   check_termination() (host/system/termination.h); a second one while the first is still being
//   handled restores the terminal and ends at once;
// - SIGTSTP restores the terminal and stops; SIGCONT takes it over again and repaints, and the
//   clock leaves the stopped time out;
// - SIGWINCH repaints;
// - crash signals restore the terminal on an alternate stack and then die as they would.
void install_signal_handlers(const SignalTargets& targets);
// Puts back the handlers found at installation; the signal that ended the run is then re-raised
// by the caller with reraise_termination_signal().
void remove_signal_handlers() noexcept;
// Dies of the signal that ended the run (with its default action), so the parent sees how it
// ended. Returns only when no such signal arrived.
void reraise_termination_signal() noexcept;

}  // namespace zorb::host
