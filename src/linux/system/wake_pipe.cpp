/*
 * Lets one thread end another's wait through a pipe: wake() writes a byte, and a wait that finds
 * the pipe readable empties it, so several wake-ups before a wait count as one.
 */
#include "linux/system/wake_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <system_error>

namespace zorb::host {

WakePipe::WakePipe() {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0)
    throw std::system_error(errno, std::generic_category());
  read_fd_ = fds[0];
  write_fd_ = fds[1];
}

WakePipe::~WakePipe() {
  close(read_fd_);
  close(write_fd_);
}

void WakePipe::wake() noexcept {
  const int saved_errno = errno;
  const char byte = 1;
  // A full pipe already holds a wake-up.
  [[maybe_unused]] const ssize_t n = write(write_fd_, &byte, 1);
  errno = saved_errno;
}

bool WakePipe::wait(int timeout_ms) noexcept {
  // Multiplied in 64 bits: 5000 ms is 5,000,000,000 ns, too much for a 32-bit int.
  return wait_ns(timeout_ms < 0 ? -1 : timeout_ms * std::int64_t{1'000'000});
}

bool WakePipe::wait_ns(std::int64_t timeout_ns) noexcept {
  constexpr std::int64_t kNanosPerSecond = 1'000'000'000;
  const timespec timeout{static_cast<time_t>(timeout_ns / kNanosPerSecond),
                         static_cast<long>(timeout_ns % kNanosPerSecond)};
  pollfd ready{read_fd_, POLLIN, 0};
  // A negative timeout waits without end; a signal that interrupts the wait gives false, just as a
  // timeout does.
  const int n = ppoll(&ready, 1, timeout_ns < 0 ? nullptr : &timeout, nullptr);
  if (n <= 0) return false;
  drain();
  return true;
}

void WakePipe::drain() noexcept {
  char buffer[64];
  // Ends when the pipe is empty, since a non-blocking read then fails instead of waiting.
  while (read(read_fd_, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace zorb::host
