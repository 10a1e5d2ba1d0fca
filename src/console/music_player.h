#pragma once

#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string_view>

#include "console/music_state.h"
#include "console/screen_refresh.h"
#include "console/sound.h"
#include "console/sound_engine.h"
#include "ports/clock.h"
#include "ports/tone_sink.h"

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

// The console's sound service. The game thread plays music texts and tones into the note queue;
// the engine plays the queue on the clock. Every entry's sound goes to the sink with its exact
// time as soon as it is queued (see ToneSink), so the speaker keeps time however late any thread
// wakes. The ticks only keep the counters the game reads, and every game-side call first runs
// every tick that has come due, so the game never sees stale counters: no thread has to run them
// in between. One mutex guards the queue and the engine, so that any thread may call in.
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
  SoundEngine engine_;
};

}  // namespace zorb
