/*
 * Turns a wake-up into a byte in a non-blocking pipe, so that a poll() with a timeout can be ended
 * from elsewhere. Wake-ups sent before the wait stay in the pipe and merge into one return.
 */
#include "host/system/wake_pipe.h"

#include <fcntl.h>
#include <poll.h>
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
  pollfd ready{read_fd_, POLLIN, 0};
  const int n = poll(&ready, 1, timeout_ms);
  if (n <= 0) return false;
  drain();
  return true;
}

void WakePipe::drain() noexcept {
  char buffer[64];
  // Ends when the empty pipe gives EAGAIN; without O_NONBLOCK this last read would hang.
  while (read(read_fd_, buffer, sizeof buffer) > 0) {
  }
}

}  // namespace zorb::host
