/*
 * Drains the page's queue of keyboard events into KeyEvents: the script's flag bits are unpacked
 * into a DomKeyEvent, which key_event_of then translates. Waiting is left to PageServices.
 */
#include "page/browser/page_keys.h"

#include <array>

#include "page/browser/js_page.h"
#include "page/browser/page_services.h"
#include "page/dom_keys.h"
#include "page/page_wire.h"

namespace zorb::web {

namespace {

// Returns 0 for any other key; if both bits were set, 1 would win.
std::uint8_t top_row_digit_of(int flags) {
  if ((flags & wire::kKeyAtDigit1) != 0) return 1;
  return (flags & wire::kKeyAtDigit2) != 0 ? 2 : 0;
}

DomKeyEvent dom_event(const char* key, int flags) {
  return DomKeyEvent{key,
                     (flags & wire::kKeyDown) != 0,
                     (flags & wire::kKeyRepeat) != 0,
                     (flags & wire::kKeyShift) != 0,
                     (flags & wire::kKeyCtrl) != 0,
                     (flags & wire::kKeyAlt) != 0,
                     (flags & wire::kKeyMeta) != 0,
                     top_row_digit_of(flags)};
}

}  // namespace

void PageKeys::take_events(std::vector<KeyEvent>& out) {
  services_.keys_taken();
  std::array<char, 64> key{};
  // Runs until the queue is empty, reusing one buffer, so key holds just the current event's name.
  for (int flags; (flags = js::take_key_event(key.data(), static_cast<int>(key.size()))) !=
                  wire::kNoKeyEvent;) {
    // Events with no KeyEvent to match are dropped.
    if (auto event = key_event_of(dom_event(key.data(), flags))) out.push_back(std::move(*event));
  }
}

void PageKeys::wait_readable(std::int64_t deadline_ns) {
  services_.wait_until(deadline_ns, true);
}

}  // namespace zorb::web
