/*
 * Reads time from the page and leaves sleeping to PageServices, so attach() must precede the first
 * sleep_until().
 */
#include "page/browser/page_clock.h"

#include "page/browser/js_page.h"
#include "page/browser/page_services.h"

namespace zorb::web {

std::int64_t PageClock::now_ns() const {
  return js::now_ns();
}

void PageClock::sleep_until(std::int64_t deadline_ns) {
  services_->wait_until(deadline_ns, false);
}

}  // namespace zorb::web
