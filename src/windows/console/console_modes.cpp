/*
 * Saves the console's state on construction, changes it in take_over() and puts it back in
 * restore(). Until take_over() has run, output() answers kCells. The taken_ flag makes a second
 * restore() do nothing, so an explicit call and the destructor's can both happen.
 */
#include "windows/console/console_modes.h"

#include <string_view>

#include "windows/console/console_canvas.h"
#include "windows/system/console_streams.h"

namespace zorb::windows {

namespace {

// The cursor hidden and autowrap off while the run draws, so that the last cell of row 25 never
// scrolls; both back on at the end, with the colours.
constexpr std::string_view kTakeOver = "\x1b[?25l\x1b[?7l";
constexpr std::string_view kHandBack = "\x1b[0m\x1b[?7h\x1b[?25h";

}  // namespace

ConsoleModes::ConsoleModes(HANDLE input, HANDLE output) : input_(input), output_(output) {
  saved_input_ = input_ != nullptr && GetConsoleMode(input_, &input_mode_) != 0;
  saved_output_ = GetConsoleMode(output_, &output_mode_) != 0;
  input_code_page_ = GetConsoleCP();
  output_code_page_ = GetConsoleOutputCP();
  GetConsoleCursorInfo(output_, &cursor_);
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output_, &info) != 0) attributes_ = info.wAttributes;
}

bool ConsoleModes::take_over() {
  if (!saved_output_) return false;
  const DWORD vt_output =
      ENABLE_PROCESSED_OUTPUT | ENABLE_VIRTUAL_TERMINAL_PROCESSING | DISABLE_NEWLINE_AUTO_RETURN;
  // Accepting the mode is not enough: the probe must also see the cursor move, and it runs only
  // once the mode is set.
  vt_ = SetConsoleMode(output_, vt_output) != 0 && acts_on_vt_sequences(output_);
  if (!vt_ && SetConsoleMode(output_, ENABLE_PROCESSED_OUTPUT) == 0) return false;
  taken_ = true;
  SetConsoleOutputCP(CP_UTF8);
  if (saved_input_) {
    SetConsoleCP(CP_UTF8);
    // Extended flags without the quick-edit bit turn quick edit off; without processed input,
    // Ctrl+C arrives as a key.
    SetConsoleMode(input_, ENABLE_EXTENDED_FLAGS | ENABLE_WINDOW_INPUT);
  }
  if (vt_) {
    write_all(output_, kTakeOver);
  } else {
    // A size of 0 means the cursor could not be read, and the call accepts only 1 to 100.
    const CONSOLE_CURSOR_INFO hidden{cursor_.dwSize != 0 ? cursor_.dwSize : 25, FALSE};
    SetConsoleCursorInfo(output_, &hidden);
  }
  return true;
}

void ConsoleModes::restore() noexcept {
  if (!taken_) return;
  taken_ = false;
  // Written while the sequences still work, before the old output mode returns.
  if (vt_) write_all(output_, kHandBack);
  SetConsoleTextAttribute(output_, attributes_);
  SetConsoleCursorInfo(output_, &cursor_);
  SetConsoleOutputCP(output_code_page_);
  SetConsoleMode(output_, output_mode_);
  if (saved_input_) {
    SetConsoleCP(input_code_page_);
    // Unread keys are dropped so that they do not reach whatever reads the console next.
    FlushConsoleInputBuffer(input_);
    SetConsoleMode(input_, input_mode_);
  }
}

}  // namespace zorb::windows
