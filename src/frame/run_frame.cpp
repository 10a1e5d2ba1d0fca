#include "frame/run_frame.h"

#include <string>

#include "console/program_end.h"
#include "frame/fatal_report.h"
#include "frame/run_ends.h"

namespace zorb {

namespace {

// The prompt's short pause, so that a key already on its way does not answer it.
constexpr std::int64_t kPromptPause = 200 * kNanosPerMilli;

}  // namespace

RunFrame::RunFrame(Shell& shell)
    : shell_(shell),
      devices_(shell.devices()),
      screen_(devices_.display, &devices_.clock),
      music_(devices_.clock, devices_.tones, screen_),
      input_(devices_.keys, game_port_, devices_.clock, screen_, !devices_.keys.bytes_are_keys()),
      console_{screen_, music_, input_, random_, devices_.clock},
      screens_(console_) {}

RunFrame::~RunFrame() {
  shut_down();
}

void RunFrame::start() {
  shell_.system().enter_run();
  screen_.init_screen();
  screen_.set_beeper(&music_);
  shell_.start(game_port_);
  music_.stop_all_sound();
}

int RunFrame::run(const GameEntry& game) {
  return run_until_the_end(
      [&] {
        start();
        game(console_, game_, screens_);
      },
      [this](const ProgramEnd& end) {
        input_error_ = end.input_error_number();
        return end_in_order(end.code(), end.signal_number() != 0 || end.by_end_of_input());
      },
      [this](int number, ErrorSite site) { return report_fatal(number, site); });
}

// from_outside: a signal or the end of redirected input ended the run, not the game, so the
// command shell's prompt goes below the picture rather than where the program's cursor happens to
// be.
int RunFrame::end_in_order(int exit_code, bool from_outside) noexcept {
  shell_.begin_ending();
  try {
    music_.stop_all_sound();
    screen_.restore_screen();
    screen_.refresh();
  } catch (...) {
    // The device went away or a signal came during the last picture: end all the same.
  }
  try {
    shell_.release(screen_.cursor_row(), screen_.cursor_col(), from_outside);
  } catch (...) {
  }
  shut_down();
  return exit_code;
}

int RunFrame::report_fatal(int number, ErrorSite site) noexcept {
  try {
    screen_.refresh();  // what was drawn before the failure is seen with the report
    shell_.write_report(screen_.cursor_row(), screen_.cursor_col(),
                        fatal_report_text(number, site));
    music_.stop_all_sound();
    if (devices_.flags.input_is_console && devices_.flags.output_is_console) prompt_for_key();
    shell_.begin_ending();
    screen_.restore_screen();  // the display shows no more, so the report stays readable
  } catch (...) {
    // A signal or the device's loss during the prompt: the end goes on as it would.
  }
  shut_down();
  return 255;
}

void RunFrame::prompt_for_key() {
  shell_.write_console(std::string("\r\n") + kKeyPrompt);
  devices_.clock.sleep_until(devices_.clock.now_ns() + kPromptPause);
  input_.discard_pending_keys();
  input_.wait_key();
  input_.discard_pending_keys();
  shell_.write_console("\r\n");
}

void RunFrame::shut_down() noexcept {
  if (shut_down_) return;
  shut_down_ = true;
  shell_.begin_ending();
  screen_.set_beeper(nullptr);
  // Still under the system's handlers: a signal meanwhile finds the device put back or puts it
  // back.
  shell_.shut_down();
  shell_.system().leave_run();
}

}  // namespace zorb
