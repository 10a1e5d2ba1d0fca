#include "windows/system/console_start.h"

#include <windows.h>

#include <array>

namespace zorb::windows {

bool started_without_console() {
  const HWND console_window = GetConsoleWindow();
  if (console_window == nullptr) return true;
  // Room for two: the program and anyone else is all that matters.
  std::array<DWORD, 2> processes{};
  const DWORD count = GetConsoleProcessList(processes.data(), processes.size());
  return count == 1 && IsWindowVisible(console_window) != 0;
}

void let_go_of_console() {
  if (GetConsoleWindow() != nullptr) FreeConsole();
}

}  // namespace zorb::windows
