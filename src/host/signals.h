#pragma once

namespace zorb::host {

class Terminal;
class MonotonicClock;

// The signal that asked the run to end (SIGTERM, SIGHUP, SIGQUIT or any other whose default
// action ends the process, but for the crash signals), or 0. Async-signal-safe.
int termination_signal() noexcept;

// Throws ProgramEnd for a termination signal that has arrived, on the game thread only (the
// thread that installed the handlers); elsewhere it does nothing. Every blocking wait of the host
// layer calls it when it wakes (a signal interrupts the wait with EINTR), so the run ends in order
// from the game thread.
void check_termination();

// Blocks the asynchronous signals in the calling thread. Every thread the program starts calls it
// first, so that signals reach the game thread, whose waits they interrupt.
void block_async_signals() noexcept;

// What the handlers act on. Every member may be null; each must stay alive until
// remove_signal_handlers(). The hooks are called from handlers and must be async-signal-safe.
struct SignalTargets {
  Terminal* terminal = nullptr;
  MonotonicClock* clock = nullptr;
  void (*resume)(void* context) noexcept = nullptr;   // SIGCONT: take the terminal over again
  void (*repaint)(void* context) noexcept = nullptr;  // SIGCONT, SIGWINCH: repaint everything
  void* context = nullptr;
  int captured_stderr_fd = -1;  // shown on the real standard error when the program crashes
  int real_stderr_fd = -1;
};

// Installs the program's handlers on the calling (game) thread:
// - SIGINT is ignored for the whole run (Ctrl+C is a key in raw mode anyway);
// - SIGTERM, SIGHUP, SIGQUIT and every other signal whose default action ends the process
//   (SIGUSR1, SIGALRM, SIGXCPU, the real-time signals, ...) end the run in order through
//   check_termination(); a second one while the first is still being handled restores the
//   terminal and ends at once;
// - SIGTSTP restores the terminal and stops; SIGCONT takes it over again and repaints, and the
//   clock leaves the stopped time out;
// - SIGWINCH repaints;
// - crash signals restore the terminal on an alternate stack and then die as they would.
void install_signal_handlers(const SignalTargets& targets);
// Puts back the handlers found at installation, and the default action of the signal that ended
// the run is then re-raised by the caller with reraise_termination_signal().
void remove_signal_handlers() noexcept;
// Dies of the signal that ended the run (with its default action), so the parent sees how it
// ended. Returns only when no such signal arrived.
void reraise_termination_signal() noexcept;

namespace detail {
void note_termination_signal(int signal_number) noexcept;
}  // namespace detail

}  // namespace zorb::host
