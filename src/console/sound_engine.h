#pragma once

#include <cstdint>

#include "console/note_queue.h"
#include "ports/tone_sink.h"

namespace zorb {

// The engine ticks every 2,048 periods of the 1,193,182 Hz timer clock: 582.6 times a second.
inline constexpr std::int64_t kTimerHz = 1'193'182;
inline constexpr std::int64_t kClocksPerTick = 2'048;

// Clock time of tick `tick` of an engine started at `start_ns`, exact in integers: a rounded
// period would drift by hundreds of parts per million.
std::int64_t engine_tick_ns(std::int64_t start_ns, std::int64_t tick);

// The sound engine's state machine: the note queue, its counters and the ticks that play it.
// It keeps no time of its own: callers pass clock times and guard it with one lock, so that
// queueing a note and counting it, or taking one and uncounting it, is one step. The speaker's
// changes go to the sink when they become known, not when their ticks run: every entry's start
// tick is fixed once it is queued behind a running engine, or once the engine starts. The ticks
// themselves only keep the counters that the game reads.
class SoundEngine {
 public:
  explicit SoundEngine(ToneSink& sink) : sink_(sink) {}

  // Game side: adds an entry at the back and counts it; false when the queue is full. While the
  // engine runs, the entry's sound is scheduled at once, from the tick on which the entries before
  // it end.
  bool try_queue(const ToneEntry& entry);
  // Starts ticking from `now_ns` when stopped: the first tick falls one period later, and the
  // queue is scheduled from it.
  void start_engine(std::int64_t now_ns);
  // Empties the queue, silences the speaker from `now_ns` on (taking back what was scheduled
  // after it) and stops the engine.
  void stop_all_sound(std::int64_t now_ns);

  // The changes given since the last call are all there is for now (ToneSink::changes_done).
  void hand_on_changes() { sink_.changes_done(); }

  // Runs every tick due at or before `now_ns`, in order.
  void advance_to(std::int64_t now_ns);
  void engine_tick();

  // At least two notes waiting, or at least two ticks left of the entry now sounding.
  bool is_busy() const { return waiting_notes_ >= 2 || remaining_ticks_ >= 2; }
  bool engine_running() const { return engine_running_; }
  int waiting_notes() const { return waiting_notes_; }
  std::uint16_t remaining_ticks() const { return remaining_ticks_; }
  const NoteQueue& queue() const { return queue_; }
  // When the engine started, and how many ticks it has run since.
  std::int64_t start_ns() const { return start_ns_; }
  std::int64_t ticks_run() const { return ticks_run_; }
  // How many ticks so far have left the engine not busy. A wait that slept through several ticks
  // at once sees from it that the moment it waited for has come and gone.
  std::uint64_t quiet_ticks() const { return quiet_ticks_; }
  // Time of the next tick; meaningful while the engine runs.
  std::int64_t next_tick_ns() const { return engine_tick_ns(start_ns_, ticks_run_ + 1); }
  // Time of the tick on which the entry now sounding ends and the next one starts, or the engine
  // stops: the next change of the speaker, and the first tick that can make room in the queue.
  // Ticks before it change nothing but the count of ticks left. Meaningful while the engine runs.
  std::int64_t next_change_ns() const { return engine_tick_ns(start_ns_, next_change_tick()); }
  // Time of the first tick that leaves the engine not busy if nothing more is queued: now, when
  // it is not busy already. Meaningful while the engine runs.
  std::int64_t not_busy_ns() const { return engine_tick_ns(start_ns_, not_busy_tick()); }

 private:
  std::int64_t next_change_tick() const;
  std::int64_t not_busy_tick() const;
  void schedule(const ToneEntry& entry);
  void start_next_entry();

  ToneSink& sink_;
  NoteQueue queue_;
  int waiting_notes_ = 0;
  std::uint16_t remaining_ticks_ = 0;
  bool engine_running_ = false;
  std::int64_t start_ns_ = 0;
  std::int64_t ticks_run_ = 0;
  std::int64_t scheduled_end_tick_ = 0;  // where the last entry given to the sink ends
  std::uint64_t quiet_ticks_ = 0;
};

}  // namespace zorb
