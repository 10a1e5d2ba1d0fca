/*
 * Turns signals into calls on the hooks in g_targets or into the end of the process. Installation
 * copies the targets, makes the caller the game thread, then saves and replaces each handled
 * signal's action; removal works back from the saved actions. A first termination signal is only
 * noted, for the waits to act on; a second one, or a crash, restores the terminal, copies the
 * captured standard error and dies of the signal. Stop and continue work together through
 * g_continued.
 */
#include "linux/system/signal_handlers.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "linux/system/signal_sets.h"
#include "linux/system/termination.h"

namespace zorb::host {

namespace {

// Reached from the handlers, which can take no arguments: the one place of global state.
SignalTargets g_targets;
std::atomic<bool> g_installed{false};
std::atomic<bool> g_continued{false};

constexpr int kSignalSlots = 65;  // signal numbers 1 to 64
// The actions that install() found, indexed by signal number; an entry counts only while its
// g_replaced flag is true.
std::array<struct sigaction, kSignalSlots> g_previous{};
std::array<bool, kSignalSlots> g_replaced{};

void call(void (*hook)(void*) noexcept) noexcept {
  if (hook != nullptr) hook(g_targets.context);
}

void restore_terminal_now() noexcept {
  call(g_targets.restore);
}

void copy_captured_stderr() noexcept {
  if (g_targets.captured_stderr_fd < 0 || g_targets.real_stderr_fd < 0) return;
  char buffer[4096];
  // The offset may stand after the last captured byte, so rewind before reading.
  lseek(g_targets.captured_stderr_fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(g_targets.captured_stderr_fd, buffer, sizeof buffer)) > 0;) {
    if (write(g_targets.real_stderr_fd, buffer, static_cast<size_t>(n)) < 0) break;
  }
}

// The signal may be blocked, as it is inside its own handler, so it is unblocked for the default
// action to take effect. _exit is reached only if the raise did not kill: SIGTERM (15) then gives
// 143.
void die_of(int signal_number) noexcept {
  signal(signal_number, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal_number);
  _exit(128 + signal_number);
}

void on_termination(int signal_number) {
  if (!detail::note_termination_signal(signal_number)) {
    // Asked twice: the orderly end is stuck or too slow; end now, with the terminal usable.
    restore_terminal_now();
    copy_captured_stderr();
    die_of(signal_number);
  }
}

void on_crash(int signal_number) {
  restore_terminal_now();
  copy_captured_stderr();
  die_of(signal_number);
}

void on_continue_now() noexcept {
  g_continued.store(true);
  call(g_targets.continued);
  call(g_targets.resume);
  call(g_targets.repaint);
}

void on_continue(int) {
  // The interrupted code may be about to read errno, which the hooks can change.
  const int saved_errno = errno;
  on_continue_now();
  errno = saved_errno;
}

void on_stop(int) {
  const int saved_errno = errno;
  restore_terminal_now();
  call(g_targets.stopping);
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  // Cleared before the raise, so that a true value afterwards means on_continue() ran in between.
  g_continued.store(false);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  // Blocked again while the action is still the default: a further SIGTSTP then waits for
  // on_stop() instead of stopping the process with the terminal taken over.
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A process group that no command shell controls is not stopped by SIGTSTP: then nothing
  // continued us, and the terminal is taken over again here.
  if (!g_continued.load()) on_continue_now();
  // Set directly, since install() would overwrite the saved SIGTSTP action with the default one,
  // and removal would put that back.
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  call(g_targets.repaint);
  errno = saved_errno;
}

void install(int signal_number, void (*handler)(int), int flags) {
  struct sigaction action {};
  action.sa_handler = handler;
  action.sa_flags = flags;
  sigemptyset(&action.sa_mask);
  const auto slot = static_cast<std::size_t>(signal_number);
  g_replaced[slot] = sigaction(signal_number, &action, &g_previous[slot]) == 0;
}

void (*handler_for(int signal_number))(int) {
  switch (signal_number) {
    case SIGPIPE:
      return SIG_IGN;
    case SIGTSTP:
      return on_stop;
    case SIGCONT:
      return on_continue;
    case SIGWINCH:
      return on_resize;
    default:
      return is_crash_signal(signal_number) ? on_crash : on_termination;
  }
}

void install_alternate_stack() {
  static std::array<char, 64 * 1024> stack;  // the crash handler's, so a stack overflow is caught
  stack_t alternate{};
  alternate.ss_sp = stack.data();
  alternate.ss_size = stack.size();
  sigaltstack(&alternate, nullptr);
}

}  // namespace

void note_termination_signals() {
  for_each_ending_signal([](int signal_number) {
    struct sigaction action {};
    action.sa_handler = on_termination;
    sigemptyset(&action.sa_mask);
    sigaction(signal_number, &action, nullptr);
  });
}

void install_signal_handlers(const SignalTargets& targets) {
  // Filled before the handlers that read it are installed; removal clears it only after putting
  // the old actions back.
  g_targets = targets;
  detail::set_game_thread(true);
  install_alternate_stack();
  for_each_handled_signal([](int signal_number) {
    // No SA_RESTART: a termination signal must interrupt the game thread's wait.
    install(signal_number, handler_for(signal_number),
            is_crash_signal(signal_number) ? SA_ONSTACK | SA_NODEFER : 0);
  });
  g_installed.store(true);
}

void remove_signal_handlers() noexcept {
  if (!g_installed.exchange(false)) return;
  detail::set_game_thread(false);
  for_each_handled_signal([](int signal_number) {
    const auto slot = static_cast<std::size_t>(signal_number);
    if (g_replaced[slot]) sigaction(signal_number, &g_previous[slot], nullptr);
    g_replaced[slot] = false;
  });
  g_targets = SignalTargets{};
}

void reraise_termination_signal() noexcept {
  // die_of() sets the default action itself, which matters when removal has put on_termination()
  // back.
  if (const int signal_number = termination_signal(); signal_number != 0) die_of(signal_number);
}

}  // namespace zorb::host
