#include "window/window_stdin_keys.h"

#include <poll.h>

namespace zorb::host {

// The end of the input and a read error count as waiting too: the read reports them.
bool WindowStdinKeys::input_waiting() const {
  pollfd ready{input_fd_, POLLIN, 0};
  return poll(&ready, 1, 0) > 0;
}

void WindowStdinKeys::take_events(std::vector<KeyEvent>& out) {
  while (!input_waiting()) loop_.wait_until(clock_.now_ns() + kLookPeriodNs, false);
  bytes_.take_events(out);
}

}  // namespace zorb::host
