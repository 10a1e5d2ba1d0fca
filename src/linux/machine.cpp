#include "linux/machine.h"

#include <sys/prctl.h>

#include <string>

#include "console/program_end.h"
#include "frame/fatal_report.h"
#include "frame/run_ends.h"
#include "linux/system/signal_handlers.h"

namespace zorb {

namespace {

// The prompt's short pause, so that a key already on its way does not answer it.
constexpr std::int64_t kPromptPause = 200 * kNanosPerMilli;
// How long the end waits at most for the terminal's answer to the start-up query; it normally
// came long before, unread only because no key was polled yet.
constexpr std::int64_t kAnswerWait = 200 * kNanosPerMilli;

// What the signal hooks act on; the handlers pass it back as their context.
struct SignalContext {
  Shell* shell = nullptr;
  host::MonotonicClock* clock = nullptr;
};
SignalContext g_signal_context;

SignalContext& context_of(void* context) noexcept {
  return *static_cast<SignalContext*>(context);
}

host::SignalTargets signal_targets() {
  host::SignalTargets targets;
  targets.restore = [](void* context) noexcept {
    context_of(context).shell->restore_from_signal();
  };
  targets.stopping = [](void* context) noexcept { context_of(context).clock->note_stop(); };
  targets.continued = [](void* context) noexcept { context_of(context).clock->note_continue(); };
  targets.resume = [](void* context) noexcept { context_of(context).shell->resume_from_signal(); };
  targets.repaint = [](void* context) noexcept {
    context_of(context).shell->repaint_from_signal();
  };
  targets.context = &g_signal_context;
  return targets;
}

}  // namespace

Machine::Machine(Shell& shell, host::MonotonicClock& clock, host::SdlSession& sdl)
    : shell_(shell),
      clock_(clock),
      sdl_(sdl),
      screen_(shell.display(), &clock_),
      audio_(clock_, sdl),
      music_(clock_, audio_, screen_),
      input_(shell.keys(), shell.joystick(), clock_, screen_, !shell.keys().bytes_are_keys()),
      console_{screen_, music_, input_, random_, clock_},
      screens_(console_) {}

Machine::~Machine() {
  shut_down();
}

void Machine::start() {
  // Waits end on their deadlines, not up to 50 us later: music returns and the pace stay exact.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  g_signal_context = SignalContext{&shell_, &clock_};
  host::install_signal_handlers(signal_targets());

  screen_.init_screen();
  screen_.set_beeper(&music_);
  shell_.start();
  music_.stop_all_sound();
}

int Machine::run(const GameEntry& game) {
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
int Machine::end_in_order(int exit_code, bool from_outside) noexcept {
  shell_.begin_ending();
  try {
    music_.stop_all_sound();
    screen_.restore_screen();
    screen_.refresh();
  } catch (...) {
    // The terminal went away or a signal came during the last picture: end all the same.
  }
  try {
    screen_.set_beeper(nullptr);
    shell_.release(screen_.cursor_row(), screen_.cursor_col(), from_outside);
  } catch (...) {
  }
  shut_down();
  return exit_code;
}

int Machine::report_fatal(int number, ErrorSite site) noexcept {
  try {
    screen_.refresh();  // what was drawn before the failure is seen with the report
    shell_.write_report(screen_.cursor_row(), screen_.cursor_col(),
                        fatal_report_text(number, site));
    music_.stop_all_sound();
    const ConsoleFlags flags = shell_.flags();
    if (flags.input_is_console && flags.output_is_console) prompt_for_key();
    shell_.begin_ending();
    screen_.restore_screen();  // the display shows no more, so the report stays readable
  } catch (...) {
    // A signal or the terminal's loss during the prompt: the end goes on as it would.
  }
  shut_down();
  return 255;
}

void Machine::prompt_for_key() {
  shell_.write_console(std::string("\r\n") + kKeyPrompt);
  clock_.sleep_until(clock_.now_ns() + kPromptPause);
  input_.discard_pending_keys();
  input_.wait_key();
  input_.discard_pending_keys();
  shell_.write_console("\r\n");
}

// So that no answer to our queries reaches the command shell as typed text.
void Machine::take_outstanding_answers() noexcept {
  try {
    input_.finish(clock_.now_ns() + kAnswerWait);
  } catch (...) {
    // A signal or the terminal's loss: the restore's flush drops what is left.
  }
}

void Machine::shut_down() noexcept {
  if (shut_down_) return;
  shut_down_ = true;
  shell_.begin_ending();
  take_outstanding_answers();
  // A run that failed before its first picture must not leave the device threads waiting.
  sdl_.allow_loading();
  audio_.close();
  // Still under the handlers: a signal meanwhile finds the device put back or puts it back.
  shell_.shut_down();
  host::remove_signal_handlers();
  g_signal_context = SignalContext{};
}

}  // namespace zorb
