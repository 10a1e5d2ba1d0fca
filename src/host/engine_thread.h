#pragma once

#include <stop_token>
#include <thread>

#include "console/clock.h"
#include "console/music_player.h"
#include "host/wake_pipe.h"

namespace zorb::host {

// The sound engine's own thread. While the engine runs it sleeps to the absolute deadline of the
// next change of the speaker and runs the ticks that have come due; the ticks between change
// nothing but a count that every game-side call brings up to date itself. While the engine is
// stopped it sleeps until music starts it. The game's calls run due ticks too, so a late wake-up
// only catches up.
class EngineThread final : public EngineWatcher {
 public:
  EngineThread(MusicPlayer& player, Clock& clock) : player_(player), clock_(clock) {}
  ~EngineThread() override { stop(); }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  // Starts the thread; does nothing while it runs.
  void start();
  // Asks the thread to end and joins it, at once whatever it was sleeping for.
  void stop();

  // The player, under its lock: the engine started or stopped, so the deadline may be earlier.
  void engine_rescheduled() noexcept override { wake_.wake(); }

 private:
  void run(std::stop_token stop);
  void sleep_until_change_or_wake(std::int64_t deadline_ns);

  MusicPlayer& player_;
  Clock& clock_;
  WakePipe wake_;
  std::jthread thread_;
};

}  // namespace zorb::host
