/*
 * Carries a termination signal from its handler to the game thread, where check_termination()
 * turns it into a ProgramEnd exception. The signal waits in an atomic until that thread next
 * checks.
 */
#include "host/system/termination.h"

#include <pthread.h>

#include <atomic>

#include "console/program_end.h"
#include "host/system/signal_sets.h"

namespace zorb::host {

namespace {

// Written by the signal handlers, which can take no arguments.
std::atomic<int> g_termination_signal{0};
std::atomic<bool> g_has_game_thread{false};
pthread_t g_game_thread;

}  // namespace

namespace detail {

bool note_termination_signal(int signal_number) noexcept {
  int expected = 0;
  // Swaps only from 0, so the first signal is kept: SIGTERM then SIGHUP leaves SIGTERM and returns
  // false for the second.
  return g_termination_signal.compare_exchange_strong(expected, signal_number);
}

void set_game_thread(bool is_game_thread) noexcept {
  // Written before the flag is set, so a thread that sees the flag also sees the id.
  if (is_game_thread) g_game_thread = pthread_self();
  g_has_game_thread.store(is_game_thread);
}

}  // namespace detail

int termination_signal() noexcept {
  return g_termination_signal.load();
}

void check_termination() {
  if (!g_has_game_thread.load() || !pthread_equal(pthread_self(), g_game_thread)) return;
  if (const int signal_number = termination_signal(); signal_number != 0) {
    throw ProgramEnd::signal(signal_number);
  }
}

void block_async_signals() noexcept {
  sigset_t set;
  sigemptyset(&set);
  for_each_handled_signal([&](int signal_number) {
    // Crash signals stay unblocked, as a fault is raised in the thread that caused it.
    if (!is_crash_signal(signal_number)) sigaddset(&set, signal_number);
  });
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace zorb::host
