/*
 * Keeps the first termination signal and brings it to the game thread. The handler side stores the
 * number and writes a byte to a pipe; a wait on that thread wakes by EINTR or by the pipe, and
 * check_termination() then throws. Nothing here reads the byte or resets the number, so the pipe
 * stays readable until it is closed and the number outlasts the run.
 */
#include "linux/system/termination.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "console/program_end.h"
#include "linux/system/signal_sets.h"

namespace zorb::host {

namespace {

// Written by the signal handlers, which can take no arguments.
std::atomic<int> g_termination_signal{0};
std::atomic<bool> g_has_game_thread{false};
pthread_t g_game_thread;
// Made readable by the first termination signal, for the waits that could otherwise miss it.
std::atomic<int> g_wake_read_fd{-1};
std::atomic<int> g_wake_write_fd{-1};

void wake_the_waits() noexcept {
  if (const int fd = g_wake_write_fd.load(); fd >= 0) {
    const int saved_errno = errno;
    const char byte = 0;
    [[maybe_unused]] const ssize_t written = write(fd, &byte, 1);
    errno = saved_errno;
  }
}

void open_wake_pipe() noexcept {
  int fds[2];
  // Non-blocking, so that the write from a signal handler cannot hang; a pipe that is already open
  // is kept.
  if (g_wake_read_fd.load() >= 0 || pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) return;
  g_wake_write_fd.store(fds[1]);
  g_wake_read_fd.store(fds[0]);
  // A signal that came before the pipe was there.
  if (g_termination_signal.load() != 0) wake_the_waits();
}

void close_wake_pipe() noexcept {
  for (std::atomic<int>* fd : {&g_wake_read_fd, &g_wake_write_fd}) {
    if (const int open_fd = fd->exchange(-1); open_fd >= 0) close(open_fd);
  }
}

}  // namespace

namespace detail {

bool note_termination_signal(int signal_number) noexcept {
  int expected = 0;
  // Only the change from 0 succeeds: SIGTERM (15) and then SIGINT keeps 15, and the second call
  // returns false, on which on_termination() ends the process.
  if (!g_termination_signal.compare_exchange_strong(expected, signal_number)) return false;
  wake_the_waits();
  return true;
}

void set_game_thread(bool is_game_thread) noexcept {
  if (is_game_thread) {
    open_wake_pipe();
    g_game_thread = pthread_self();
  }
  // The flag goes up after the thread id it vouches for is written, and down before the pipe
  // closes.
  g_has_game_thread.store(is_game_thread);
  if (!is_game_thread) close_wake_pipe();
}

}  // namespace detail

int termination_signal() noexcept {
  return g_termination_signal.load();
}

int termination_wake_fd() noexcept {
  if (!g_has_game_thread.load() || !pthread_equal(pthread_self(), g_game_thread)) return -1;
  return g_wake_read_fd.load();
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
    // Crash signals stay unblocked: a fault whose signal is blocked would kill the process without
    // running the handler.
    if (!is_crash_signal(signal_number)) sigaddset(&set, signal_number);
  });
  pthread_sigmask(SIG_BLOCK, &set, nullptr);
}

}  // namespace zorb::host
