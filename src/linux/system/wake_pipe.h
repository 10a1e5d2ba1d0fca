#pragma once

#include <cstdint>

namespace zorb::host {

// A self-pipe: a signal handler or another thread wakes a thread that waits in poll().
class WakePipe {
 public:
  WakePipe();  // throws std::system_error when no pipe can be made
  ~WakePipe();
  WakePipe(const WakePipe&) = delete;
  WakePipe& operator=(const WakePipe&) = delete;

  // Async-signal-safe.
  void wake() noexcept;
  // Waits until woken or the time is up (-1: no limit) and takes the wake-ups. Returns false when
  // the wait was interrupted by a signal or timed out, true when woken.
  bool wait(int timeout_ms) noexcept;
  // The same to the nanosecond (a negative timeout: no limit).
  bool wait_ns(std::int64_t timeout_ns) noexcept;

  // For a poll() over this pipe and other descriptors: readable when woken; then take_wakeups().
  int read_fd() const { return read_fd_; }
  void take_wakeups() noexcept { drain(); }

 private:
  void drain() noexcept;
  int read_fd_ = -1;
  int write_fd_ = -1;
};

}  // namespace zorb::host
