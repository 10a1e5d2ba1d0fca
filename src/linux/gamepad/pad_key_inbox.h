#pragma once

#include <atomic>

#include "linux/gamepad/pad_key_sink.h"
#include "linux/system/wake_pipe.h"

namespace zorb::host {

// The presses that stand for a key, from the gamepads' input thread to a key source on the game
// thread, which watches read_fd() while it waits for a key: it becomes readable only when a press
// comes, so an idle wait is woken for nothing else.
class PadKeyInbox final : public PadKeySink {
 public:
  void pad_key_pressed() override {
    presses_.fetch_add(1, std::memory_order_release);
    wake_.wake();
  }
  int read_fd() const { return wake_.read_fd(); }
  // The presses that came since the last take. A press that comes meanwhile is taken now or at
  // the next take, never lost; at worst it leaves read_fd() readable once for nothing.
  int take() {
    wake_.take_wakeups();
    return presses_.exchange(0, std::memory_order_acq_rel);
  }

 private:
  WakePipe wake_;
  std::atomic<int> presses_{0};
};

}  // namespace zorb::host
