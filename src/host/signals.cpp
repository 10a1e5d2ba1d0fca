#include "host/signals.h"

#include <signal.h>

#include <atomic>

#include "console/program_end.h"

namespace zorb::host {

namespace {
// Set by the handler of a terminating signal; read by the game thread at its next wait.
std::atomic<int> g_termination_signal{0};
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
  if (const int signal_number = termination_signal(); signal_number != 0) {
    throw ProgramEnd::signal(signal_number);
  }
}

void block_async_signals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGWINCH, SIGTSTP, SIGCONT, SIGPIPE,
                            SIGALRM, SIGUSR1, SIGUSR2}) {
    sigaddset(&set, signal_number);
  }
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace zorb::host
