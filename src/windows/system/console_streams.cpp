/*
 * Tells console handles from others and writes text straight to handles with WriteFile, keeping no
 * buffer of its own. Both report functions end in write_all() on standard error and ignore a
 * failed write there.
 */
#include "windows/system/console_streams.h"

#include <string>

namespace zorb::windows {

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetFileType(handle) == FILE_TYPE_CHAR && GetConsoleMode(handle, &mode) != 0;
}

ConsoleFlags decide_console_flags() {
  return ConsoleFlags{is_console(GetStdHandle(STD_INPUT_HANDLE)),
                      is_console(GetStdHandle(STD_OUTPUT_HANDLE))};
}

bool write_all(HANDLE handle, std::string_view text) {
  while (!text.empty()) {
    DWORD written = 0;
    const auto chunk = static_cast<DWORD>(std::min<std::size_t>(text.size(), 1U << 16));
    // A write may take less than the chunk, so the loop goes on after what was written; zero bytes
    // count as failure, or the loop might never end.
    if (WriteFile(handle, text.data(), chunk, &written, nullptr) == 0 || written == 0) return false;
    text.remove_prefix(written);
  }
  return true;
}

void report_line(std::string_view line) {
  write_all(GetStdHandle(STD_ERROR_HANDLE), std::string("zorbellion: ") + std::string(line) + "\n");
}

void report_error(std::string_view what, DWORD error) {
  std::string message = std::string(what);
  char text[256] = {};
  const DWORD length = FormatMessageA(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
                                      nullptr, error, 0, text, sizeof text, nullptr);
  std::string_view system_text(text, length);
  // System messages usually end in a full stop and a line break, cut here because report_line()
  // adds its own. Without a message for the code, only `what` is printed.
  while (!system_text.empty() &&
         (system_text.back() == '\n' || system_text.back() == '\r' || system_text.back() == '.')) {
    system_text.remove_suffix(1);
  }
  if (!system_text.empty()) message += ": " + std::string(system_text);
  report_line(message);
}

}  // namespace zorb::windows
