#include "terminal/terminal_shell.h"

#include <unistd.h>

#include <string>

#include "linux/system/console_streams.h"
#include "linux/system/standard_streams.h"

namespace zorb {

namespace {

// How long the end waits at most for the terminal's answer to the start-up query; it normally
// came long before, unread only because no key was polled yet.
constexpr std::int64_t kAnswerWait = 200 * kNanosPerMilli;

std::unique_ptr<host::TerminalDisplay> make_display(host::Terminal& terminal, const Clock& clock,
                                                    host::RunLog& log) {
  const auto options = host::TerminalDisplay::options_from_environment();
  const host::Terminal::Size size = terminal.size();
  log.line("terminal: " + std::to_string(size.cols) + " x " + std::to_string(size.rows) + ", " +
           (options.utf8 ? "UTF-8" : "ASCII look-alikes") + ", " +
           (options.truecolor ? "24-bit colour" : "16 colours"));
  return std::make_unique<host::TerminalDisplay>(terminal, clock, options);
}

// The terminal's answers about its cursor are the display's: it asked.
std::unique_ptr<host::TerminalKeys> make_terminal_keys(host::Terminal& terminal, Clock& clock,
                                                       host::RunLog& log,
                                                       host::TerminalDisplay& display) {
  auto keys = std::make_unique<host::TerminalKeys>(
      terminal, clock, &log,
      [&display](int row, int column) { display.cursor_position_reported(row, column); });
  display.ask_for_ambiguous_width([keys = keys.get()] { keys->note_cursor_question(); });
  return keys;
}

}  // namespace

TerminalShell::TerminalShell(host::Terminal& terminal, host::MonotonicClock& clock,
                             host::SdlSession& sdl, host::RunLog& log)
    : terminal_(terminal),
      clock_(clock),
      flags_(decide_console_flags(terminal.fd())),
      display_(make_display(terminal, clock, log)),
      sdl_(sdl),
      gamepads_(sdl, clock),
      audio_(clock, sdl),
      system_(clock, this) {
  if (flags_.input_is_console) {
    auto keys = make_terminal_keys(terminal, clock, log, *display_);
    terminal_keys_ = keys.get();
    sleep_ = std::make_unique<host::TerminalSleep>(*keys, clock);
    keys_ = std::move(keys);
  } else {
    log.line("keys: one byte of standard input each");
    auto keys = std::make_unique<host::StdinKeys>(STDIN_FILENO, terminal.fd());
    redirected_keys_ = keys.get();
    keys_ = std::move(keys);
  }
}

void TerminalShell::start(JoystickPort& joysticks) {
  // Until an orderly end places it, a crash or a stop leaves the cursor below the picture.
  terminal_.set_exit_below_picture();
  display_->set_hold_keys(this);
  display_->start_updates();
  if (terminal_keys_ != nullptr) {
    terminal_keys_->take_pad_keys_from(&pad_keys_);
    gamepads_.start(joysticks, &pad_keys_);
  } else {
    gamepads_.start(joysticks);
  }
  if (sleep_) clock_.set_sleep_hook(sleep_.get());
  // Loading SDL slows the first picture down (and holds up the making of threads): it waits for
  // the first picture.
  display_->call_after_first_picture([this] { sdl_.allow_loading(); });
}

void TerminalShell::write_report(int cursor_row, int cursor_col, std::string_view text) {
  display_->stop_updates();
  // The report and the prompt go on from the cursor; the restore leaves it after them.
  terminal_.set_exit_cursor_unmoved();
  if (flags_.output_is_console) display_->place_cursor(cursor_row, cursor_col);
  write_report_output(text);
}

void TerminalShell::write_console(std::string_view text) {
  write_report_output(text);
}

void TerminalShell::release(int cursor_row, int cursor_col, bool from_outside) {
  display_->release(cursor_row, cursor_col);
  if (from_outside) terminal_.set_exit_below_picture();
}

void TerminalShell::begin_ending() noexcept {
  terminal_.begin_ending();
}

void TerminalShell::shut_down() noexcept {
  take_outstanding_answers();
  // A run that failed before its first picture must not leave the device threads waiting.
  sdl_.allow_loading();
  audio_.close();
  if (sleep_) clock_.set_sleep_hook(nullptr);
  gamepads_.stop();
  display_->stop_updates();
  terminal_.restore();
}

// So that no answer to our queries reaches the command shell as typed text.
void TerminalShell::take_outstanding_answers() noexcept {
  if (terminal_keys_ == nullptr) return;
  try {
    terminal_keys_->finish(clock_.now_ns() + kAnswerWait);
  } catch (...) {
    // A signal or the terminal's loss: the restore's flush drops what is left.
  }
}

void TerminalShell::restore_from_signal() noexcept {
  terminal_.restore_from_signal();
}

void TerminalShell::resume_from_signal() noexcept {
  terminal_.resume();
}

void TerminalShell::repaint_from_signal() noexcept {
  display_->notify_resize();
}

void TerminalShell::check_keys_while_held() {
  if (redirected_keys_ != nullptr) return redirected_keys_->take_in_while_held();
  terminal_keys_->take_in_while_held();
}

}  // namespace zorb
