/*
 * Pumps the window's pending messages, then hands over the keys the loop has kept.
 */
#include "windows/window/window_keys.h"

namespace zorb::windows {

void WindowKeys::take_events(std::vector<KeyEvent>& out) {
  loop_.pump();
  loop_.take_keys(out);
}

void WindowKeys::wait_readable(std::int64_t deadline_ns) {
  loop_.wait_until(deadline_ns, true);
}

}  // namespace zorb::windows
