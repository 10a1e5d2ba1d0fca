#pragma once

#include <windows.h>

#include <atomic>

namespace zorb::windows {

// Wakes the thread that plays the speaker when the sound engine gives it changes: one signal of
// its event for a run of changes that comes before the thread looks. Never blocks the engine.
class RenderWake {
 public:
  RenderWake() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~RenderWake() {
    if (event_ != nullptr) CloseHandle(event_);
  }
  RenderWake(const RenderWake&) = delete;
  RenderWake& operator=(const RenderWake&) = delete;

  // The engine, once a call's changes are done.
  void notify() noexcept {
    if (!pending_.exchange(true, std::memory_order_acq_rel)) SetEvent(event_);
  }
  // The playing thread, woken, before it takes the changes: a change after this wakes it again.
  void take() noexcept { pending_.store(false, std::memory_order_release); }
  // Asks the playing thread to end; it sees closing() when woken.
  void close() noexcept {
    closing_.store(true, std::memory_order_release);
    SetEvent(event_);
  }
  bool closing() const noexcept { return closing_.load(std::memory_order_acquire); }
  HANDLE event() const { return event_; }

 private:
  HANDLE event_;
  std::atomic<bool> pending_{false};
  std::atomic<bool> closing_{false};
};

}  // namespace zorb::windows
