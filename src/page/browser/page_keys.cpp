#include "page/browser/page_keys.h"

#include <array>

#include "page/browser/js_page.h"
#include "page/browser/page_services.h"
#include "page/dom_keys.h"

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

void PageKeys::take_events(std::vector<KeyEvent>& out) {
  services_.keys_taken();
  std::array<char, 64> key{};
  for (int flags; (flags = js::take_key_event(key.data(), static_cast<int>(key.size()))) >= 0;) {
    if (auto event = key_event_of(dom_event(key.data(), flags))) out.push_back(std::move(*event));
  }
}

void PageKeys::wait_readable(std::int64_t deadline_ns) {
  services_.wait_until(deadline_ns < 0 ? PageServices::kNoDeadline : deadline_ns, true);
}

}  // namespace zorb::web
