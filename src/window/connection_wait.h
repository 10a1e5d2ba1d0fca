#pragma once

#include <SDL.h>
#include <poll.h>

#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "linux/sdl/sdl_api.h"
#include "linux/system/wake_pipe.h"
#include "ports/clock.h"
#include "window/event_wait.h"

namespace zorb::host {

// The wait on the window system's own connection (X11's socket) beside the program's other
// sources: one ppoll() to the deadline, exact to the nanosecond, so that each wait costs the
// thread one wake-up and ends on its time. A termination signal ends it through its descriptor.
// Events that other threads hand SDL (a joystick attached, an audio device found) do not show
// on the connection: an event watch wakes the wait for them, as SDL's own wait would be woken.
class ConnectionWait final : public EventWait {
 public:
  ConnectionWait(const SdlApi& sdl, const Clock& clock, int connection_fd);
  ~ConnectionWait() override;
  ConnectionWait(const ConnectionWait&) = delete;
  ConnectionWait& operator=(const ConnectionWait&) = delete;

  // One more descriptor whose input ends the wait; `take` takes that input in (none: the
  // descriptor stays readable and the loop acts on it, as on the termination signal's).
  void watch(int fd, std::function<void()> take = {});
  void block_until(std::int64_t deadline_ns) override;

 private:
  static int wake_on_foreign_event(void* self, SDL_Event* event);

  const SdlApi& sdl_;
  const Clock& clock_;
  const std::thread::id loop_thread_;
  WakePipe foreign_events_;
  std::vector<pollfd> fds_;
  std::vector<std::function<void()>> takers_;
  bool termination_watched_ = false;
};

}  // namespace zorb::host
