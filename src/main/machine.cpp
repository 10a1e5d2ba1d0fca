#include "main/machine.h"

#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "console/program_end.h"
#include "host/system/signal_handlers.h"
#include "host/system/stdin_keys.h"
#include "host/system/termination.h"
#include "host/terminal/terminal_keys.h"
#include "main/fatal_report.h"
#include "main/run_ends.h"

namespace zorb {

namespace {

// The prompt's short pause, so that a key already on its way does not answer it.
constexpr std::int64_t kPromptPause = 200 * kNanosPerMilli;
// How long the end waits at most for the terminal's answer to the start-up query; it normally
// came long before, unread only because no key was polled yet.
constexpr std::int64_t kAnswerWait = 200 * kNanosPerMilli;

std::unique_ptr<host::TerminalDisplay> make_display(host::Terminal* terminal, host::RunLog& log) {
  if (terminal == nullptr) {
    log.line("terminal: none, nothing is shown");
    return nullptr;
  }
  const auto options = host::TerminalDisplay::options_from_environment();
  const host::Terminal::Size size = terminal->size();
  log.line("terminal: " + std::to_string(size.cols) + " x " + std::to_string(size.rows) + ", " +
           (options.utf8 ? "UTF-8" : "ASCII look-alikes") + ", " +
           (options.truecolor ? "24-bit colour" : "16 colours"));
  return std::make_unique<host::TerminalDisplay>(*terminal, options);
}

std::unique_ptr<KeySource> make_keys(host::Terminal* terminal, ConsoleFlags flags, Clock& clock,
                                     host::RunLog& log) {
  if (terminal != nullptr && flags.input_is_console) {
    return std::make_unique<host::TerminalKeys>(*terminal, clock, &log);
  }
  log.line("keys: one byte of standard input each");
  return std::make_unique<host::StdinKeys>(STDIN_FILENO, terminal ? terminal->fd() : -1);
}

void write_to_stdout(std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    // A terminal that takes no output must not keep the run from ending on a signal.
    if (written < 0 && errno == EINTR && host::termination_signal() == 0) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// What the signal hooks act on; the handlers pass it back as their context.
struct SignalContext {
  host::Terminal* terminal = nullptr;
  host::TerminalDisplay* display = nullptr;
  host::MonotonicClock* clock = nullptr;
};
SignalContext g_signal_context;

SignalContext& context_of(void* context) noexcept {
  return *static_cast<SignalContext*>(context);
}

void restore_terminal(void* context) noexcept {
  if (auto* terminal = context_of(context).terminal) terminal->restore_from_signal();
}

void note_stop(void* context) noexcept {
  if (auto* clock = context_of(context).clock) clock->note_stop();
}

void note_continue(void* context) noexcept {
  if (auto* clock = context_of(context).clock) clock->note_continue();
}

void resume_terminal(void* context) noexcept {
  if (auto* terminal = context_of(context).terminal) terminal->resume();
}

void repaint_display(void* context) noexcept {
  if (auto* display = context_of(context).display) display->notify_resize();
}

}  // namespace

Machine::Machine(host::Terminal* terminal, ConsoleFlags flags, host::RunLog& log)
    : terminal_(terminal),
      flags_(flags),
      terminal_display_(make_display(terminal, log)),
      screen_(terminal_display_ ? static_cast<Display&>(*terminal_display_) : null_display_),
      sdl_(log),
      audio_(clock_, sdl_),
      music_(clock_, audio_, screen_),
      engine_(music_, clock_),
      gamepads_(sdl_.gamepads()),
      keys_(make_keys(terminal, flags, clock_, log)),
      input_(*keys_, gamepads_, clock_, screen_, !keys_->bytes_are_keys()),
      console_{screen_, music_, input_, random_, clock_},
      screens_(console_) {}

Machine::~Machine() {
  shut_down();
}

void Machine::start() {
  // Waits end on their deadlines, not up to 50 us later: music returns and the pace stay exact.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  g_signal_context = SignalContext{terminal_, terminal_display_.get(), &clock_};
  host::SignalTargets targets;
  targets.restore = restore_terminal;
  targets.stopping = note_stop;
  targets.continued = note_continue;
  targets.resume = resume_terminal;
  targets.repaint = repaint_display;
  targets.context = &g_signal_context;
  host::install_signal_handlers(targets);

  screen_.init_screen();
  screen_.set_beeper(&music_);
  // Until an orderly end places it, a crash or a stop leaves the cursor below the picture.
  if (terminal_ != nullptr) terminal_->set_exit_below_picture();
  if (terminal_display_) {
    terminal_display_->set_hold_keys(&input_);
    terminal_display_->start_updates();
  }
  engine_.start();
  gamepads_.set_log(&sdl_.log());
  gamepads_.start();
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
        return end_in_order(end.code(), end.signal_number() != 0);
      },
      [this](int number, ErrorSite site) { return report_fatal(number, site); });
}

// by_signal: asked to end from outside, so the shell's prompt goes below the picture rather
// than where the program's cursor happens to be.
int Machine::end_in_order(int exit_code, bool by_signal) noexcept {
  if (terminal_ != nullptr) terminal_->begin_ending();
  try {
    music_.stop_all_sound();
    screen_.restore_screen();
    screen_.refresh();
  } catch (...) {
    // The terminal went away or a signal came during the last picture: end all the same.
  }
  try {
    screen_.set_beeper(nullptr);
    if (terminal_display_) terminal_display_->release(screen_.cursor_row(), screen_.cursor_col());
    if (terminal_ != nullptr && by_signal) terminal_->set_exit_below_picture();
  } catch (...) {
  }
  shut_down();
  return exit_code;
}

int Machine::report_fatal(int number, ErrorSite site) noexcept {
  try {
    write_report(number, site);
    music_.stop_all_sound();
    if (flags_.input_is_console && flags_.output_is_console) prompt_for_key();
    if (terminal_ != nullptr) terminal_->begin_ending();
    screen_.restore_screen();  // the display shows no more, so the report stays readable
  } catch (...) {
    // A signal or the terminal's loss during the prompt: the end goes on as it would.
  }
  shut_down();
  return 255;
}

void Machine::write_report(int number, ErrorSite site) {
  screen_.refresh();  // what was drawn before the failure is seen with the report
  if (terminal_display_) terminal_display_->stop_updates();
  // The report and the prompt go on from the cursor; the restore leaves it after them.
  if (terminal_ != nullptr) terminal_->set_exit_cursor_unmoved();
  if (flags_.output_is_console) move_terminal_cursor_to_program_cursor();
  write_to_stdout(fatal_report_text(number, site));
}

void Machine::move_terminal_cursor_to_program_cursor() {
  if (terminal_ == nullptr) return;
  const bool doubled = screen_.width() == 40;
  const int row = std::clamp(screen_.cursor_row(), 1, kScreenRows);
  const int col = std::clamp(screen_.cursor_col(), 1, screen_.width());
  terminal_->write_all("\x1b[" + std::to_string(row) + ";" +
                       std::to_string(doubled ? 2 * col - 1 : col) + "H");
}

void Machine::prompt_for_key() {
  write_to_stdout(std::string("\r\n") + kKeyPrompt);
  clock_.sleep_until(clock_.now_ns() + kPromptPause);
  input_.discard_pending_keys();
  input_.wait_key();
  input_.discard_pending_keys();
  write_to_stdout("\r\n");
}

// So that no answer to our queries reaches the shell as typed text.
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
  if (terminal_ != nullptr) terminal_->begin_ending();
  take_outstanding_answers();
  engine_.stop();
  audio_.close();
  gamepads_.stop();
  if (terminal_display_) terminal_display_->stop_updates();
  host::remove_signal_handlers();
  if (terminal_ != nullptr) terminal_->restore();
  g_signal_context = SignalContext{};
}

}  // namespace zorb
