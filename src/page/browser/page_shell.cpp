#include "page/browser/page_shell.h"

#include "page/browser/js_page.h"

namespace zorb::web {

void CanvasFrames::present(const std::uint8_t* rgba, const Picture& picture) {
  js::present(rgba, picture.cells.data(), picture.width);
}

PageShell::PageShell()
    : display_(frames_, clock_), services_(clock_, display_, tones_, pads_), keys_(services_) {
  clock_.attach(services_);
}

void PageShell::wait_for_start() {
  if (!started_) display_.show(Picture{});  // the page is loaded: its first frame shows
  services_.wait_for_start();
}

}  // namespace zorb::web
