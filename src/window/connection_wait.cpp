#include "window/connection_wait.h"

#include <time.h>

#include <algorithm>

#include "linux/system/termination.h"

namespace zorb::host {

ConnectionWait::ConnectionWait(const SdlApi& sdl, const Clock& clock, int connection_fd)
    : sdl_(sdl), clock_(clock), loop_thread_(std::this_thread::get_id()) {
  watch(connection_fd);
  watch(foreign_events_.read_fd(), [this] { foreign_events_.take_wakeups(); });
  sdl_.add_event_watch(&ConnectionWait::wake_on_foreign_event, this);
}

ConnectionWait::~ConnectionWait() {
  sdl_.del_event_watch(&ConnectionWait::wake_on_foreign_event, this);
}

// SDL calls this on the thread that adds the event; the loop's own events need no wake-up.
int ConnectionWait::wake_on_foreign_event(void* self, SDL_Event*) {
  auto* wait = static_cast<ConnectionWait*>(self);
  if (std::this_thread::get_id() != wait->loop_thread_) wait->foreign_events_.wake();
  return 0;
}

void ConnectionWait::watch(int fd, std::function<void()> take) {
  fds_.push_back(pollfd{fd, POLLIN, 0});
  takers_.push_back(std::move(take));
}

void ConnectionWait::block_until(std::int64_t deadline_ns) {
  // The signals' descriptor is there once the handlers are, which may be after the window.
  if (!termination_watched_) {
    if (const int fd = termination_wake_fd(); fd >= 0) {
      watch(fd);
      termination_watched_ = true;
    }
  }
  timespec timeout{};
  const timespec* limit = nullptr;
  if (deadline_ns != kNoDeadline) {
    const std::int64_t left = std::max<std::int64_t>(0, deadline_ns - clock_.now_ns());
    timeout = timespec{static_cast<time_t>(left / kNanosPerSecond),
                       static_cast<long>(left % kNanosPerSecond)};
    limit = &timeout;
  }
  if (ppoll(fds_.data(), fds_.size(), limit, nullptr) <= 0) return;
  for (std::size_t i = 0; i < fds_.size(); ++i) {
    if ((fds_[i].revents & POLLIN) != 0 && takers_[i]) takers_[i]();
  }
}

}  // namespace zorb::host
