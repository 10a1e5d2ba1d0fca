#include "host/signals.h"

#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdlib>

#include "console/program_end.h"
#include "host/monotonic_clock.h"
#include "host/terminal.h"

namespace zorb::host {

namespace {

// Reached from the handlers, which can take no arguments: the one place of global state.
std::atomic<int> g_termination_signal{0};
SignalTargets g_targets;
pthread_t g_game_thread;
std::atomic<bool> g_installed{false};
std::atomic<bool> g_continued{false};

constexpr std::array kCrashSignals{SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
// Every other signal whose default action ends the process ends the run in order; the real-time
// signals join them at run time. SIGINT and SIGPIPE are ignored instead.
constexpr std::array kEndingSignals{SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1, SIGUSR2,
                                    SIGALRM, SIGVTALRM, SIGPROF, SIGXCPU, SIGXFSZ,
                                    SIGIO,   SIGSTKFLT, SIGPWR};
constexpr std::array kOtherSignals{SIGINT, SIGPIPE, SIGTSTP, SIGCONT, SIGWINCH};
constexpr int kSignalSlots = 65;  // signal numbers 1 to 64
std::array<struct sigaction, kSignalSlots> g_previous{};
std::array<bool, kSignalSlots> g_replaced{};

bool is_crash_signal(int signal_number) {
  return std::find(kCrashSignals.begin(), kCrashSignals.end(), signal_number) !=
         kCrashSignals.end();
}

// The signals whose default action ends the process and that the program uses for no other end.
template <typename Visit>
void for_each_ending_signal(Visit visit) {
  for (int signal_number : kEndingSignals) visit(signal_number);
  for (int signal_number = SIGRTMIN; signal_number <= SIGRTMAX; ++signal_number) {
    visit(signal_number);
  }
}

template <typename Visit>
void for_each_handled_signal(Visit visit) {
  for_each_ending_signal(visit);
  for (int signal_number : kCrashSignals) visit(signal_number);
  for (int signal_number : kOtherSignals) visit(signal_number);
}

void restore_terminal_now() noexcept {
  if (g_targets.terminal != nullptr) g_targets.terminal->restore_from_signal();
}

void copy_captured_stderr() noexcept {
  if (g_targets.captured_stderr_fd < 0 || g_targets.real_stderr_fd < 0) return;
  char buffer[4096];
  lseek(g_targets.captured_stderr_fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(g_targets.captured_stderr_fd, buffer, sizeof buffer)) > 0;) {
    if (write(g_targets.real_stderr_fd, buffer, static_cast<size_t>(n)) < 0) break;
  }
}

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
  int expected = 0;
  if (!g_termination_signal.compare_exchange_strong(expected, signal_number)) {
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
  if (g_targets.clock != nullptr) g_targets.clock->note_continue();
  if (g_targets.resume != nullptr) g_targets.resume(g_targets.context);
  if (g_targets.repaint != nullptr) g_targets.repaint(g_targets.context);
}

void on_continue(int) {
  const int saved_errno = errno;
  on_continue_now();
  errno = saved_errno;
}

void on_stop(int) {
  const int saved_errno = errno;
  restore_terminal_now();
  if (g_targets.clock != nullptr) g_targets.clock->note_stop();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  g_continued.store(false);
  pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);  // stops here until SIGCONT
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
  // A process group that no shell controls is not stopped by SIGTSTP: then nothing continued
  // us, and the terminal is taken over again here.
  if (!g_continued.load()) on_continue_now();
  struct sigaction action {};
  action.sa_handler = on_stop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGTSTP, &action, nullptr);
  errno = saved_errno;
}

void on_resize(int) {
  const int saved_errno = errno;
  if (g_targets.repaint != nullptr) g_targets.repaint(g_targets.context);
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
    case SIGINT:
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

namespace detail {
void note_termination_signal(int signal_number) noexcept {
  int expected = 0;
  g_termination_signal.compare_exchange_strong(expected, signal_number);
}
}  // namespace detail

int termination_signal() noexcept {
  return g_termination_signal.load();
}

void check_termination() {
  if (!g_installed.load() || !pthread_equal(pthread_self(), g_game_thread)) return;
  if (const int signal_number = termination_signal(); signal_number != 0) {
    throw ProgramEnd::signal(signal_number);
  }
}

void block_async_signals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for_each_handled_signal([&](int signal_number) {
    if (!is_crash_signal(signal_number)) sigaddset(&set, signal_number);
  });
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

void install_signal_handlers(const SignalTargets& targets) {
  g_targets = targets;
  g_game_thread = pthread_self();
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
  for_each_handled_signal([](int signal_number) {
    const auto slot = static_cast<std::size_t>(signal_number);
    if (g_replaced[slot]) sigaction(signal_number, &g_previous[slot], nullptr);
    g_replaced[slot] = false;
  });
  g_targets = SignalTargets{};
}

void reraise_termination_signal() noexcept {
  if (const int signal_number = termination_signal(); signal_number != 0) die_of(signal_number);
}

}  // namespace zorb::host
