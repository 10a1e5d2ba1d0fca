#pragma once

#include <stop_token>
#include <thread>

#include "console/clock.h"
#include "console/music_player.h"

namespace zorb::host {

// The sound engine's own thread: while the engine runs it sleeps to each tick's absolute
// deadline on the clock and runs the ticks that have come due; while it is stopped it waits
// until music is queued. The game's calls run due ticks too, so a late wake-up only catches up.
class EngineThread {
 public:
  EngineThread(MusicPlayer& player, Clock& clock) : player_(player), clock_(clock) {}
  ~EngineThread() { stop(); }
  EngineThread(const EngineThread&) = delete;
  EngineThread& operator=(const EngineThread&) = delete;

  // Starts the thread; does nothing while it runs.
  void start();
  // Asks the thread to end and joins it: within one engine tick while music plays.
  void stop();

 private:
  void run(std::stop_token stop);

  MusicPlayer& player_;
  Clock& clock_;
  std::jthread thread_;
};

}  // namespace zorb::host
