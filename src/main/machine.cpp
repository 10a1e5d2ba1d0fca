#include "main/machine.h"

#include <sys/prctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <new>
#include <string>
#include <string_view>

#include "console/program_end.h"
#include "host/signals.h"
#include "host/stdin_keys.h"
#include "host/terminal_keys.h"
#include "main/fatal_report.h"

namespace zorb {

namespace {

// Any failure that is neither a console service's nor a lack of memory: reported under a number
// of its own, which has no message ("Unprintable error").
constexpr int kInternalError = 51;
constexpr ErrorSite kInternalErrorSite{site_module::kProgram, 0x0002};

// The prompt's short pause, so that a key already on its way does not answer it.
constexpr std::int64_t kPromptPause = 200 * kNanosPerMilli;

std::unique_ptr<host::TerminalDisplay> make_display(host::Terminal* terminal) {
  if (terminal == nullptr) return nullptr;
  return std::make_unique<host::TerminalDisplay>(*terminal,
                                                 host::TerminalDisplay::options_from_environment());
}

bool keys_from_terminal(host::Terminal* terminal, ConsoleFlags flags) {
  return terminal != nullptr && flags.input_is_console;
}

// The terminal's answers about its cursor are the display's: it asked.
std::unique_ptr<KeySource> make_keys(host::Terminal* terminal, ConsoleFlags flags, Clock& clock,
                                     host::TerminalDisplay* display) {
  if (keys_from_terminal(terminal, flags)) {
    if (display != nullptr) display->ask_for_ambiguous_width();
    return std::make_unique<host::TerminalKeys>(*terminal, clock, [display](int row, int column) {
      if (display != nullptr) display->cursor_position_reported(row, column);
    });
  }
  return std::make_unique<host::StdinKeys>(STDIN_FILENO, terminal ? terminal->fd() : -1);
}

void write_to_stdout(std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

// What the signal hooks act on; the handlers pass it back as their context.
struct SignalContext {
  host::Terminal* terminal = nullptr;
  host::TerminalDisplay* display = nullptr;
};
SignalContext g_signal_context;

void resume_terminal(void* context) noexcept {
  if (auto* terminal = static_cast<SignalContext*>(context)->terminal) terminal->resume();
}

void repaint_display(void* context) noexcept {
  if (auto* display = static_cast<SignalContext*>(context)->display) display->notify_resize();
}

}  // namespace

Machine::Machine(host::Terminal* terminal, ConsoleFlags flags)
    : terminal_(terminal),
      flags_(flags),
      terminal_display_(make_display(terminal)),
      screen_(terminal_display_ ? static_cast<Display&>(*terminal_display_) : null_display_,
              &clock_),
      sdl_(host::SdlSession::Loading::kWhenAllowed),
      audio_(clock_, sdl_),
      music_(clock_, audio_, screen_),
      gamepads_(sdl_),
      keys_(make_keys(terminal, flags, clock_, terminal_display_.get())),
      input_(*keys_, gamepads_, clock_, screen_, !keys_->bytes_are_keys()),
      console_{screen_, music_, input_, random_, clock_},
      screens_(console_) {}

Machine::~Machine() {
  shut_down();
}

void Machine::start() {
  // Waits end on their deadlines, not up to 50 us later: music returns and the pace stay exact.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  g_signal_context = SignalContext{terminal_, terminal_display_.get()};
  host::SignalTargets targets;
  targets.terminal = terminal_;
  targets.clock = &clock_;
  targets.resume = resume_terminal;
  targets.repaint = repaint_display;
  targets.context = &g_signal_context;
  host::install_signal_handlers(targets);

  screen_.init_screen();
  screen_.set_beeper(&music_);
  if (terminal_display_) terminal_display_->start_updates();
  gamepads_.start();
  // Loading SDL slows the first picture down (and holds up the making of threads): it waits for
  // the first picture when there is one.
  if (terminal_display_) {
    terminal_display_->call_after_first_picture([this] { sdl_.allow_loading(); });
  } else {
    sdl_.allow_loading();
  }
  music_.stop_all_sound();
}

int Machine::run(const GameEntry& game) {
  try {
    start();
    game(console_, game_, screens_);
    return end_in_order(0);  // the game never returns; were it to, the run ends as by the quit
  } catch (const ProgramEnd& end) {
    return end_in_order(end.code());
  } catch (const RuntimeError& error) {
    return report_fatal(error.number(), error.site());
  } catch (const std::bad_alloc&) {
    return report_fatal(kOutOfStringSpace, kOutOfMemorySite);
  } catch (const std::exception&) {
    return report_fatal(kInternalError, kInternalErrorSite);
  }
}

int Machine::end_in_order(int exit_code) noexcept {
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

void Machine::shut_down() noexcept {
  if (shut_down_) return;
  shut_down_ = true;
  sdl_.allow_loading();  // a run that failed before its start must not leave the device threads
                         // waiting
  audio_.close();
  gamepads_.stop();
  if (terminal_display_) terminal_display_->stop_updates();
  host::remove_signal_handlers();
  // Keys typed on the terminal while the keys came from elsewhere must not reach the shell.
  if (terminal_ != nullptr && !flags_.input_is_console) tcflush(terminal_->fd(), TCIFLUSH);
  if (terminal_ != nullptr) terminal_->restore();
  g_signal_context = SignalContext{};
}

}  // namespace zorb
