#include "console/music_player.h"

#include "console/music_duration.h"
#include "console/music_sites.h"
#include "console/music_text.h"

namespace zorb {

namespace {
constexpr int kLowestToneHz = 37;
constexpr int kHighestToneHz = 32'767;
constexpr int kBeepHz = 800;
// A quarter second, rounded to whole ticks.
constexpr std::uint16_t kBeepTicks = (kTimerHz / 4 + kClocksPerTick / 2) / kClocksPerTick;
}  // namespace

MusicPlayer::MusicPlayer(Clock& clock, ToneSink& sink, ScreenRefresh& screen)
    : clock_(clock), screen_(screen), engine_(sink) {}

// The clock is read under the lock, so the times the engine is given stay in order whichever
// thread calls.
std::unique_lock<std::mutex> MusicPlayer::lock_at_now() {
  std::unique_lock lock(mutex_);
  engine_.advance_to(clock_.now_ns());
  return lock;
}

void MusicPlayer::play_music(std::string_view text) {
  MusicText reader(text);
  bool queued_note = false;
  while (!reader.at_end()) queued_note = play_command(reader) || queued_note;
  if (queued_note) start_engine();
  if (!state_.background) wait_until_not_busy();
}

// Reads and queues one command; true when it queued a note. While the queue is full the command
// is read again from its first character, and only what did not fit yet is queued.
bool MusicPlayer::play_command(MusicText& text) {
  const std::size_t start = text.position();
  std::size_t queued = 0;
  for (;;) {
    const CommandEntries entries = text.read_command(state_);
    queued = queue_from(entries, queued);
    if (queued == entries.count) return entries.count > 0;
    wait_for_room(Refresh::BeforeWaiting);
    text.rewind_to(start);
  }
}

// Queues entries from `first` on while there is room; returns how many are queued in all.
std::size_t MusicPlayer::queue_from(const CommandEntries& entries, std::size_t first) {
  auto lock = lock_at_now();
  while (first < entries.count && engine_.try_queue(entries.entries[first])) ++first;
  return first;
}

void MusicPlayer::queue_tone(const ToneEntry& entry, Refresh refresh) {
  for (;;) {
    {
      auto lock = lock_at_now();
      if (engine_.try_queue(entry)) return;
    }
    wait_for_room(refresh);
  }
}

// Makes sure the engine runs and sleeps until the next tick that takes an entry.
void MusicPlayer::wait_for_room(Refresh refresh) {
  std::int64_t deadline = 0;
  {
    auto lock = lock_at_now();
    if (!engine_.queue().full()) return;
    start_engine_locked();
    engine_.hand_on_changes();
    deadline = engine_.next_change_ns();
  }
  if (refresh == Refresh::BeforeWaiting) screen_.refresh_before(deadline);
  clock_.sleep_until(deadline);
}

// Returns on the first tick that leaves the engine not busy, also when a late wake-up finds that
// tick already past and the engine busy again with the next note. Nothing else queues meanwhile,
// so one sleep straight to that tick is enough; the loop only covers early wake-ups.
void MusicPlayer::wait_until_not_busy() {
  std::uint64_t quiet_before = 0;
  for (bool first = true;; first = false) {
    std::int64_t deadline = 0;
    {
      auto lock = lock_at_now();
      if (!engine_.is_busy()) return;
      if (first) quiet_before = engine_.quiet_ticks();
      if (engine_.quiet_ticks() != quiet_before) return;
      // Notes that a failed text left unstarted would otherwise be waited for forever.
      start_engine_locked();
      engine_.hand_on_changes();
      deadline = engine_.not_busy_ns();
    }
    if (first) screen_.refresh_before(deadline);
    clock_.sleep_until(deadline);
  }
}

void MusicPlayer::play_tone(int frequency, float duration) {
  const ToneLength length = tone_length(duration);
  if (length.stops_sound) {
    stop_all_sound();
    return;
  }
  if (length.units == 0) return;
  if (!state_.background) wait_until_not_busy();
  if (frequency != 0 && (frequency < kLowestToneHz || frequency > kHighestToneHz)) {
    music_site::fail(music_site::kToneFrequency);
  }
  queue_tone(ToneEntry{true, units_to_ticks(length.units), frequency}, Refresh::BeforeWaiting);
  start_engine();
}

void MusicPlayer::stop_all_sound() {
  auto lock = lock_at_now();
  engine_.stop_all_sound(clock_.now_ns());
  engine_.hand_on_changes();
}

void MusicPlayer::beep() {
  // The screen is in the middle of writing the beep's text: it shows the picture when done.
  queue_tone(ToneEntry{true, kBeepTicks, kBeepHz}, Refresh::Never);
  start_engine();
}

// The end of what a call queued: the speaker gets it all at once.
void MusicPlayer::start_engine() {
  auto lock = lock_at_now();
  start_engine_locked();
  engine_.hand_on_changes();
}

void MusicPlayer::start_engine_locked() {
  if (engine_.engine_running()) return;
  engine_.start_engine(clock_.now_ns());
}

EngineStatus MusicPlayer::status() {
  auto lock = lock_at_now();
  const NoteQueue& queue = engine_.queue();
  EngineStatus out{engine_.engine_running(),  engine_.is_busy(),  engine_.waiting_notes(),
                   engine_.remaining_ticks(), queue.size(),       0,
                   engine_.start_ns(),        engine_.ticks_run()};
  for (std::size_t i = 0; i < queue.size(); ++i) out.queued_notes += queue.at(i).counts_as_note;
  return out;
}

}  // namespace zorb
