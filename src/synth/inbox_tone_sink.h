#pragma once

#include <cstdint>

#include "ports/tone_sink.h"
#include "synth/tone_inbox.h"

namespace zorb::host {

// A tone sink whose time line goes to a thread of its own that renders it: the sound engine,
// under its lock, only queues the changes, and wakes that thread once for all the changes of a
// call, so that the sound is taken in one piece.
class InboxToneSink : public ToneSink {
 public:
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) final {
    inbox_.push(at_ns, period_clocks);
    unsent_ = true;
  }
  void silence_from(std::int64_t at_ns) final {
    inbox_.silence_from(at_ns);
    unsent_ = true;
  }
  void changes_done() final {
    if (!unsent_) return;
    unsent_ = false;
    wake_renderer();
  }

 protected:
  ToneInbox& inbox() { return inbox_; }

 private:
  // Must not block.
  virtual void wake_renderer() noexcept = 0;

  ToneInbox inbox_;
  bool unsent_ = false;  // the engine's, under its lock: changes since the last wake-up
};

}  // namespace zorb::host
