#pragma once

#include <atomic>

#include "linux/system/wake_pipe.h"

namespace zorb::host {

// Wakes the thread that renders the speaker when the sound engine gives it changes: one write
// to its pipe for a run of changes that comes before the thread looks, none while it has not
// looked yet. Never blocks the engine.
class RenderWake {
 public:
  // The engine, after each change.
  void notify() noexcept {
    if (!pending_.exchange(true, std::memory_order_acq_rel)) pipe_.wake();
  }
  // The rendering thread, before it takes the changes: a change after this wakes it again.
  void take() noexcept {
    pending_.store(false, std::memory_order_release);
    pipe_.take_wakeups();
  }
  // Asks the rendering thread to end; it sees closing() when woken.
  void close() noexcept {
    closing_.store(true, std::memory_order_release);
    pipe_.wake();
  }
  bool closing() const noexcept { return closing_.load(std::memory_order_acquire); }
  // Holds the output where it stands, keeping what it has not played, or lets it go on; the
  // rendering thread sees held() when woken.
  void hold(bool held) noexcept {
    held_.store(held, std::memory_order_release);
    pipe_.wake();
  }
  bool held() const noexcept { return held_.load(std::memory_order_acquire); }
  int fd() const { return pipe_.read_fd(); }
  // Waits until woken or the time is up (negative: no limit).
  void wait_ns(std::int64_t timeout_ns) noexcept { pipe_.wait_ns(timeout_ns); }

 private:
  WakePipe pipe_;
  std::atomic<bool> pending_{false};
  std::atomic<bool> closing_{false};
  std::atomic<bool> held_{false};
};

}  // namespace zorb::host
