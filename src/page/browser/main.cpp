// The browser page's entry point: runs the game once the player asks, and after each end offers
// to play it again.
#include <memory>

#include "page/browser/js_page.h"
#include "page/browser/page_machine.h"

int main() {
  for (bool first = true;; first = false) {
    auto machine = std::make_unique<zorb::web::PageMachine>();
    machine->prepare();
    if (first) machine->wait_for_start();  // the page is loaded: its first frame shows
    const int exit_code = machine->run();
    zorb::web::js::run_ended(exit_code);
    // The canvas keeps the last picture until the next run draws.
    machine->wait_for_start();
  }
}
