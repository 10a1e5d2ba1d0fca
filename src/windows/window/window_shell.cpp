#include "windows/window/window_shell.h"

#include "windows/system/console_streams.h"
#include "windows/window/window_stdin_keys.h"

namespace zorb::windows {

namespace {

bool is_file_or_pipe(HANDLE handle) {
  const DWORD type =
      handle == nullptr || handle == INVALID_HANDLE_VALUE ? FILE_TYPE_UNKNOWN : GetFileType(handle);
  return type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE;
}

// The keys are the window's unless standard input is a file or a pipe; the fatal report goes to
// standard output only when that is a file or a pipe that someone reads.
ConsoleFlags window_console_flags() {
  return ConsoleFlags{!is_file_or_pipe(GetStdHandle(STD_INPUT_HANDLE)),
                      !is_file_or_pipe(GetStdHandle(STD_OUTPUT_HANDLE))};
}

std::unique_ptr<KeySource> make_keys(ConsoleFlags flags, WindowLoop& loop) {
  if (flags.input_is_console) return std::make_unique<WindowKeys>(loop);
  return std::make_unique<WindowStdinKeys>(GetStdHandle(STD_INPUT_HANDLE), loop);
}

}  // namespace

WindowShell::WindowShell(WindowsClock& clock, HANDLE end_requested, ToneSink& tones)
    : clock_(clock),
      flags_(window_console_flags()),
      display_(canvas_, clock),
      pads_(load_xinput(), clock),
      loop_(display_, clock, end_requested),
      window_(canvas_, loop_),
      keys_(make_keys(flags_, loop_)),
      tones_(tones) {
  loop_.set_window(&window_);
  // Every wait of the game thread blocks in the loop: each wakes the pads once the game has read
  // the joystick since.
  loop_.set_wait_hook([this] { pads_.nudge(); });
}

WindowShell::~WindowShell() {
  shut_down();
}

void WindowShell::start(JoystickPort& joysticks) {
  clock_.set_sleep_hook(&loop_);
  pads_.start(joysticks);
}

void WindowShell::write_console(std::string_view text) {
  if (flags_.output_is_console) {
    display_.write_console_output(text);
  } else {
    display_.stop_updates();
    write_all(GetStdHandle(STD_OUTPUT_HANDLE), text);
  }
}

void WindowShell::release(int cursor_row, int cursor_col, bool from_outside) {
  display_.release(cursor_row, cursor_col);
  if (!from_outside && flags_.input_is_console) loop_.wait_for_dismissal();
}

void WindowShell::shut_down() noexcept {
  pads_.stop();
  clock_.set_sleep_hook(nullptr);
  window_.hide();
}

}  // namespace zorb::windows
