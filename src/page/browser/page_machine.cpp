#include "page/browser/page_machine.h"

#include <algorithm>
#include <string>

#include "frame/fatal_report.h"
#include "frame/run_ends.h"
#include "game/main_sequence.h"
#include "page/browser/js_page.h"

namespace zorb::web {

namespace {

// The prompt's short pause, so that a key already on its way does not answer it.
constexpr std::int64_t kPromptPause = 200 * kNanosPerMilli;
// The longest the page waits for the player at a time; a click or a key ends the wait at once.
constexpr std::int64_t kLongestIdleWaitNs = 1 * kNanosPerSecond;

}  // namespace

void CanvasFrames::present(const std::uint8_t* rgba, const Picture& picture) {
  js::present(rgba, picture.cells.data(), picture.width);
}

PageMachine::PageMachine()
    : display_(frames_, clock_),
      screen_(display_),
      music_(clock_, tones_, screen_),
      services_(clock_, music_, display_, tones_, pads_),
      keys_(services_),
      input_(keys_, pads_, clock_, screen_, true),
      console_{screen_, music_, input_, random_, clock_},
      screens_(console_) {
  clock_.attach(services_);
}

void PageMachine::prepare() {
  screen_.init_screen();
  screen_.set_beeper(&music_);
  music_.stop_all_sound();
  screen_.refresh();
}

int PageMachine::run() {
  return run_until_the_end(
      [&] { main_sequence(console_, game_, screens_); },
      [this](const ProgramEnd& end) { return end_in_order(end.code()); },
      [this](int number, ErrorSite site) { return report_fatal(number, site); });
}

void PageMachine::wait_for_start() {
  while (!js::start_requested()) {
    const std::int64_t now = clock_.now_ns();
    display_.tick(now);
    const std::int64_t wake = std::min(display_.next_due_ns(), now + kLongestIdleWaitNs);
    js::wait_idle(static_cast<double>(wake - now) / static_cast<double>(kNanosPerMilli));
  }
}

int PageMachine::end_in_order(int exit_code) {
  music_.stop_all_sound();
  screen_.restore_screen();
  screen_.refresh();
  screen_.set_beeper(nullptr);
  display_.release(screen_.cursor_row(), screen_.cursor_col());
  services_.run();  // the silence reaches the worklet
  return exit_code;
}

int PageMachine::report_fatal(int number, ErrorSite site) {
  screen_.refresh();  // what was drawn before the failure is seen with the report
  display_.write_console_output(fatal_report_text(number, site));
  music_.stop_all_sound();
  prompt_for_key();
  screen_.set_beeper(nullptr);
  services_.run();
  return 255;
}

// The page's keyboard and canvas are the console, so the report always asks for a key.
void PageMachine::prompt_for_key() {
  display_.write_console_output(std::string("\r\n") + kKeyPrompt);
  clock_.sleep_until(clock_.now_ns() + kPromptPause);
  input_.discard_pending_keys();
  input_.wait_key();
  input_.discard_pending_keys();
  display_.write_console_output("\r\n");
}

}  // namespace zorb::web
