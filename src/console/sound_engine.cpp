#include "console/sound_engine.h"

#include <algorithm>

#include "console/clock.h"
#include "console/music_pitch.h"

namespace zorb {

std::int64_t engine_tick_ns(std::int64_t start_ns, std::int64_t tick) {
  // Split the tick count so that the product stays in 64 bits for any run length.
  constexpr std::int64_t kNsPerTickTimesHz = kClocksPerTick * kNanosPerSecond;
  const std::int64_t whole = tick / kTimerHz;
  const std::int64_t part = tick % kTimerHz;
  return start_ns + whole * kNsPerTickTimesHz + part * kNsPerTickTimesHz / kTimerHz;
}

bool SoundEngine::try_queue(const ToneEntry& entry) {
  if (!queue_.push_back(entry)) return false;
  if (entry.counts_as_note) ++waiting_notes_;
  return true;
}

void SoundEngine::start_engine(std::int64_t now_ns) {
  if (engine_running_) return;
  engine_running_ = true;
  start_ns_ = now_ns;
  ticks_run_ = 0;
}

void SoundEngine::stop_all_sound(std::int64_t now_ns) {
  queue_.clear();
  waiting_notes_ = 0;
  remaining_ticks_ = 0;
  if (engine_running_) stop(std::max(now_ns, last_change_ns_));
}

void SoundEngine::advance_to(std::int64_t now_ns) {
  while (engine_running_ && next_tick_ns() <= now_ns) engine_tick();
}

void SoundEngine::engine_tick() {
  if (!engine_running_) return;
  ++ticks_run_;
  if (remaining_ticks_ == 0 || --remaining_ticks_ == 0) {
    start_next_entry(engine_tick_ns(start_ns_, ticks_run_));
  }
  if (!is_busy()) ++quiet_ticks_;
}

void SoundEngine::start_next_entry(std::int64_t at_ns) {
  ToneEntry entry;
  if (!queue_.pop_front(entry)) {
    stop(at_ns);
    return;
  }
  if (entry.counts_as_note) --waiting_notes_;
  remaining_ticks_ = entry.ticks;
  last_change_ns_ = at_ns;
  sink_.speaker_change(at_ns, timer_period(entry.frequency));
}

void SoundEngine::stop(std::int64_t at_ns) {
  engine_running_ = false;
  waiting_notes_ = 0;
  remaining_ticks_ = 0;
  last_change_ns_ = at_ns;
  sink_.speaker_change(at_ns, 0);
}

}  // namespace zorb
