#include "terminal/terminal_shell.h"

#include <unistd.h>

#include <string>

#include "linux/system/console_streams.h"
#include "linux/system/standard_streams.h"
#include "terminal/terminal_keys.h"

namespace zorb {

namespace {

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

// The terminal's answers about its cursor are the display's: it asked.
std::unique_ptr<KeySource> make_keys(host::Terminal* terminal, ConsoleFlags flags, Clock& clock,
                                     host::RunLog& log, host::TerminalDisplay* display) {
  if (terminal != nullptr && flags.input_is_console) {
    auto keys = std::make_unique<host::TerminalKeys>(
        *terminal, clock, &log, [display](int row, int column) {
          if (display != nullptr) display->cursor_position_reported(row, column);
        });
    if (display != nullptr) {
      display->ask_for_ambiguous_width([keys = keys.get()] { keys->note_cursor_question(); });
    }
    return keys;
  }
  log.line("keys: one byte of standard input each");
  return std::make_unique<host::StdinKeys>(STDIN_FILENO, terminal ? terminal->fd() : -1);
}

std::unique_ptr<host::TerminalSleep> make_sleep(KeySource& keys, host::MonotonicClock& clock) {
  auto* terminal_keys = dynamic_cast<host::TerminalKeys*>(&keys);
  if (terminal_keys == nullptr) return nullptr;
  return std::make_unique<host::TerminalSleep>(*terminal_keys, clock);
}

}  // namespace

TerminalShell::TerminalShell(host::Terminal* terminal, host::MonotonicClock& clock,
                             host::SdlSession& sdl, host::RunLog& log)
    : terminal_(terminal),
      clock_(clock),
      flags_(decide_console_flags(terminal != nullptr ? terminal->fd() : -1)),
      terminal_display_(make_display(terminal, log)),
      keys_(make_keys(terminal, flags_, clock, log, terminal_display_.get())),
      redirected_keys_(dynamic_cast<host::StdinKeys*>(keys_.get())),
      sleep_(make_sleep(*keys_, clock)),
      sdl_(sdl),
      gamepads_(sdl) {}

Display& TerminalShell::display() {
  if (terminal_display_) return *terminal_display_;
  return null_display_;
}

void TerminalShell::start() {
  // Until an orderly end places it, a crash or a stop leaves the cursor below the picture.
  if (terminal_ != nullptr) terminal_->set_exit_below_picture();
  if (terminal_display_) {
    terminal_display_->set_hold_keys(this);
    terminal_display_->start_updates();
  }
  gamepads_.start();
  if (sleep_) clock_.set_sleep_hook(sleep_.get());
  // Loading SDL slows the first picture down (and holds up the making of threads): it waits for
  // the first picture when there is one.
  if (terminal_display_) {
    terminal_display_->call_after_first_picture([this] { sdl_.allow_loading(); });
  } else {
    sdl_.allow_loading();
  }
}

void TerminalShell::write_report(int cursor_row, int cursor_col, std::string_view text) {
  if (terminal_display_) terminal_display_->stop_updates();
  // The report and the prompt go on from the cursor; the restore leaves it after them.
  if (terminal_ != nullptr) terminal_->set_exit_cursor_unmoved();
  if (terminal_display_ && flags_.output_is_console) {
    terminal_display_->place_cursor(cursor_row, cursor_col);
  }
  write_report_output(text);
}

void TerminalShell::write_console(std::string_view text) {
  write_report_output(text);
}

void TerminalShell::release(int cursor_row, int cursor_col, bool from_outside) {
  if (terminal_display_) terminal_display_->release(cursor_row, cursor_col);
  if (terminal_ != nullptr && from_outside) terminal_->set_exit_below_picture();
}

void TerminalShell::begin_ending() noexcept {
  if (terminal_ != nullptr) terminal_->begin_ending();
}

void TerminalShell::shut_down() noexcept {
  if (sleep_) clock_.set_sleep_hook(nullptr);
  gamepads_.stop();
  if (terminal_display_) terminal_display_->stop_updates();
  if (terminal_ != nullptr) terminal_->restore();
}

void TerminalShell::restore_from_signal() noexcept {
  if (terminal_ != nullptr) terminal_->restore_from_signal();
}

void TerminalShell::resume_from_signal() noexcept {
  if (terminal_ != nullptr) terminal_->resume();
}

void TerminalShell::repaint_from_signal() noexcept {
  if (terminal_display_) terminal_display_->notify_resize();
}

void TerminalShell::check_keys_while_held() {
  if (redirected_keys_ != nullptr) return redirected_keys_->take_in_while_held();
  if (input_while_held_ != nullptr) input_while_held_->check_keys_while_held();
}

}  // namespace zorb
