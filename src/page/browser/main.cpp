// The browser page's entry point: runs the game once the player asks, and after each end offers
// to play it again.
#include <memory>

#include "frame/run_frame.h"
#include "game/main_sequence.h"
#include "page/browser/js_page.h"
#include "page/browser/page_shell.h"

namespace {

void play(zorb::Console& console, zorb::GameState& game, zorb::ScreensAroundPlay& screens) {
  zorb::main_sequence(console, game, screens);
}

}  // namespace

int main() {
  for (bool first = true;; first = false) {
    auto shell = std::make_unique<zorb::web::PageShell>();
    if (first) shell->wait_for_start();
    const int exit_code = std::make_unique<zorb::RunFrame>(*shell)->run(play);
    zorb::web::js::run_ended(exit_code);
    // The canvas keeps the last picture until the next run draws.
    shell->wait_for_start();
  }
}
