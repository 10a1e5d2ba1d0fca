#include "page/browser/page_shell.h"

#include <algorithm>

#include "page/browser/js_page.h"

namespace zorb::web {

namespace {

// The longest the page waits for the player at a time; a click or a key ends the wait at once.
constexpr std::int64_t kLongestIdleWaitNs = 1 * kNanosPerSecond;

}  // namespace

void CanvasFrames::present(const std::uint8_t* rgba, const Picture& picture) {
  js::present(rgba, picture.cells.data(), picture.width);
}

PageShell::PageShell()
    : display_(frames_, clock_), services_(clock_, display_, tones_, pads_), keys_(services_) {
  clock_.attach(services_);
}

void PageShell::wait_for_start() {
  if (!started_) display_.show(Picture{});  // the page is loaded: its first frame shows
  while (!js::start_requested()) {
    const std::int64_t now = clock_.now_ns();
    display_.tick(now);
    const std::int64_t wake = std::min(display_.next_due_ns(), now + kLongestIdleWaitNs);
    js::wait_idle(static_cast<double>(wake - now) / static_cast<double>(kNanosPerMilli));
  }
}

}  // namespace zorb::web
