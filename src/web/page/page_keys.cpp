/*
 * Feeds the page's key events to the console as a stream of bytes. read() first empties the page's
 * queue through take_events, which appends each event's bytes to pending_, then hands out what
 * fits. The protocol reply is in pending_ from the start, so it goes out before any key.
 */
#include "web/page/page_keys.h"

#include <algorithm>
#include <array>

#include "web/dom_keys.h"
#include "web/page/js_page.h"
#include "web/page/page_services.h"

namespace zorb::web {

namespace {

constexpr int kDown = 1, kRepeat = 2, kShift = 4, kCtrl = 8, kAlt = 16, kMeta = 32;

DomKeyEvent dom_event(const char* key, int flags) {
  return DomKeyEvent{key,
                     (flags & kDown) != 0,
                     (flags & kRepeat) != 0,
                     (flags & kShift) != 0,
                     (flags & kCtrl) != 0,
                     (flags & kAlt) != 0,
                     (flags & kMeta) != 0};
}

}  // namespace

PageKeys::PageKeys(PageServices& services)
    : services_(services), pending_(kKeyboardProtocolReply) {}

std::size_t PageKeys::read(std::span<char> buffer) {
  take_events();
  // With 6 bytes pending and room for 4, 2 stay for the next call, so a sequence may be split.
  const std::size_t count = std::min(buffer.size(), pending_.size());
  std::copy_n(pending_.begin(), count, buffer.begin());
  pending_.erase(0, count);
  return count;
}

void PageKeys::wait_readable(std::int64_t deadline_ns) {
  // Bytes left by a short read need no new key event.
  if (!pending_.empty()) return;
  services_.wait_until(deadline_ns < 0 ? PageServices::kNoDeadline : deadline_ns, true);
}

void PageKeys::take_events() {
  std::array<char, 64> key{};
  // Only a negative result ends the loop: 0 is a release without modifiers.
  for (int flags; (flags = js::take_key_event(key.data(), static_cast<int>(key.size()))) >= 0;) {
    pending_ += kitty_bytes(dom_event(key.data(), flags));
  }
}

}  // namespace zorb::web
