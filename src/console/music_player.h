#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string_view>

#include "console/clock.h"
#include "console/music_state.h"
#include "console/screen_refresh.h"
#include "console/sound.h"
#include "console/sound_engine.h"
#include "console/tone_sink.h"

namespace zorb {

class MusicText;
struct CommandEntries;

// The engine's state at one moment, brought up to the clock's time.
struct EngineStatus {
  bool engine_running = false;
  bool busy = false;
  int waiting_notes = 0;
  int remaining_ticks = 0;
  std::size_t queued_entries = 0;
  int queued_notes = 0;  // queued entries that count as notes
  std::int64_t start_ns = 0;
  std::int64_t ticks_run = 0;
};

// Told when the engine's next change may have come earlier than the deadline last given out: the
// engine started, or stopped. Called under the player's lock; must not block.
class EngineWatcher {
 public:
  virtual ~EngineWatcher() = default;
  virtual void engine_rescheduled() noexcept = 0;
};

// The console's sound service. The game thread plays music texts and tones into the note queue;
// the engine plays the queue on the clock, driven both by the engine's own thread (see
// host/engine_thread.h) and by every game-side call, which first runs every tick that has come
// due, so the game never sees stale counters. One mutex guards the queue and the engine.
class MusicPlayer final : public Sound, public Beeper {
 public:
  MusicPlayer(Clock& clock, ToneSink& sink, ScreenRefresh& screen);

  void play_music(std::string_view text) override;
  void play_tone(int frequency, float duration) override;
  void stop_all_sound() override;
  // 800 Hz for a quarter second, behind whatever is queued; never waits for it.
  void beep() override;

  // Game thread only: the settings music texts have made.
  const MusicState& state() const { return state_; }
  EngineStatus status();

  // For the engine's thread: runs every due tick and gives the time of the next change of the
  // speaker, or nothing once the engine has stopped. Until then only the count of ticks left
  // changes, which every game-side call brings up to date itself.
  std::optional<std::int64_t> advance_to_now();
  // The engine's thread, before it first sleeps; nullptr to stop being told.
  void set_engine_watcher(EngineWatcher* watcher);

 private:
  std::unique_lock<std::mutex> lock_at_now();
  bool play_command(MusicText& text);
  std::size_t queue_from(const CommandEntries& entries, std::size_t first);
  enum class Refresh { BeforeWaiting, Never };
  void queue_tone(const ToneEntry& entry, Refresh refresh);
  void wait_for_room(Refresh refresh);
  void wait_until_not_busy();
  void start_engine();
  void start_engine_locked();

  Clock& clock_;
  ScreenRefresh& screen_;
  MusicState state_;
  std::mutex mutex_;
  EngineWatcher* watcher_ = nullptr;
  SoundEngine engine_;
};

}  // namespace zorb
