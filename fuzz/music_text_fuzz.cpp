// Feeds arbitrary bytes to the sound service as music texts, several in a row (split at '|') so
// that settings carry over as in a run. Only RuntimeError may escape a text, and the queue, its
// counters and the speaker's time line must stay consistent after each.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "console/music_player.h"
#include "console/runtime_error.h"

namespace {

// Sleeps jump well past the deadline, so that foreground waits end in a few steps.
class LeapingClock final : public zorb::Clock {
 public:
  std::int64_t now_ns() const override { return now_; }
  void sleep_until(std::int64_t deadline_ns) override {
    now_ = std::max(now_, deadline_ns) + 50 * zorb::kNanosPerMilli;
  }

 private:
  std::int64_t now_ = 0;
};

class NoScreen final : public zorb::ScreenRefresh {
 public:
  void refresh() override {}
};

// Traps on a change that goes back in time (or not past a silence before it) or on a period no
// frequency can give.
class CheckedSink final : public zorb::ToneSink {
 public:
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override {
    if (at_ns < last_ns_ || (after_silence_ && at_ns == last_ns_)) __builtin_trap();
    if (period_clocks != 0 && period_clocks < 36) __builtin_trap();
    last_ns_ = at_ns;
    after_silence_ = false;
  }
  void silence_from(std::int64_t at_ns) override {
    last_ns_ = at_ns;
    after_silence_ = true;
  }

 private:
  std::int64_t last_ns_ = 0;
  bool after_silence_ = false;
};

void check_consistent(zorb::MusicPlayer& player) {
  const zorb::EngineStatus status = player.status();
  const bool consistent = status.queued_entries <= zorb::NoteQueue::kCapacity &&
                          status.waiting_notes == status.queued_notes &&
                          status.remaining_ticks >= 0 && status.remaining_ticks <= 65'535 &&
                          (status.engine_running || status.remaining_ticks == 0);
  if (!consistent) __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  LeapingClock clock;
  CheckedSink sink;
  NoScreen screen;
  zorb::MusicPlayer player(clock, sink, screen);
  std::string_view input(reinterpret_cast<const char*>(data), size);
  for (;;) {
    const std::size_t cut = input.find('|');
    try {
      player.play_music(input.substr(0, cut));
    } catch (const zorb::RuntimeError&) {
    }
    check_consistent(player);
    if (cut == std::string_view::npos) break;
    input.remove_prefix(cut + 1);
  }
  return 0;
}
