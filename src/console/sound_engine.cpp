#include "console/sound_engine.h"

#include <algorithm>

#include "console/music_pitch.h"
#include "ports/clock.h"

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
  if (engine_running_) schedule(entry);
  return true;
}

void SoundEngine::start_engine(std::int64_t now_ns) {
  if (engine_running_) return;
  engine_running_ = true;
  start_ns_ = now_ns;
  ticks_run_ = 0;
  scheduled_end_tick_ = 1;
  // With nothing queued the first tick stops the engine again: silent from there.
  if (queue_.empty()) sink_.speaker_change(engine_tick_ns(start_ns_, scheduled_end_tick_), 0);
  for (std::size_t i = 0; i < queue_.size(); ++i) schedule(queue_.at(i));
}

void SoundEngine::stop_all_sound(std::int64_t now_ns) {
  queue_.clear();
  waiting_notes_ = 0;
  remaining_ticks_ = 0;
  if (!engine_running_) return;
  engine_running_ = false;
  // Not before a tick already run, so that the sink's time line keeps its order.
  sink_.silence_from(std::max(now_ns, engine_tick_ns(start_ns_, ticks_run_)));
}

void SoundEngine::advance_to(std::int64_t now_ns) {
  while (engine_running_ && next_tick_ns() <= now_ns) engine_tick();
}

void SoundEngine::engine_tick() {
  if (!engine_running_) return;
  ++ticks_run_;
  if (remaining_ticks_ == 0 || --remaining_ticks_ == 0) start_next_entry();
  if (!is_busy()) ++quiet_ticks_;
}

std::int64_t SoundEngine::next_change_tick() const {
  return ticks_run_ + std::max<std::int64_t>(remaining_ticks_, 1);
}

// Walks the queue as the ticks would: an entry of k ticks starting on tick s has one tick left
// on tick s + k - 1, and the engine is not busy from the first such tick on which at most one
// note still waits, or from the tick on which it runs out of entries.
std::int64_t SoundEngine::not_busy_tick() const {
  if (!is_busy()) return ticks_run_;
  int waiting = waiting_notes_;
  if (waiting <= 1) return ticks_run_ + remaining_ticks_ - 1;
  std::int64_t entry_start = next_change_tick();
  for (std::size_t i = 0; i < queue_.size(); ++i) {
    const ToneEntry& entry = queue_.at(i);
    if (entry.counts_as_note) --waiting;
    if (waiting <= 1) return entry_start + entry.ticks - 1;
    entry_start += entry.ticks;
  }
  return entry_start;
}

// The entry joins the end of what is scheduled; the silence after it holds until an entry
// queued behind it replaces it.
void SoundEngine::schedule(const ToneEntry& entry) {
  sink_.speaker_change(engine_tick_ns(start_ns_, scheduled_end_tick_),
                       timer_period(entry.frequency));
  scheduled_end_tick_ += entry.ticks;
  sink_.speaker_change(engine_tick_ns(start_ns_, scheduled_end_tick_), 0);
}

// What this tick does to the speaker was given to the sink when it was scheduled.
void SoundEngine::start_next_entry() {
  ToneEntry entry;
  if (!queue_.pop_front(entry)) {
    engine_running_ = false;
    waiting_notes_ = 0;
    remaining_ticks_ = 0;
    return;
  }
  if (entry.counts_as_note) --waiting_notes_;
  remaining_ticks_ = entry.ticks;
}

}  // namespace zorb
