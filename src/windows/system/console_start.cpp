#include "windows/system/console_start.h"

#include <array>

namespace zorb::windows {

ConsoleAtStart console_at_start() {
  const HWND console_window = GetConsoleWindow();
  if (console_window == nullptr) return ConsoleAtStart{};
  // Room for two: the program and anyone else is all that matters.
  std::array<DWORD, 2> processes{};
  return ConsoleAtStart{true, GetConsoleProcessList(processes.data(), processes.size()),
                        IsWindowVisible(console_window) != 0};
}

bool started_without_console(const ConsoleAtStart& console) {
  return !console.attached || (console.processes == 1 && console.shown);
}

void let_go_of_console() {
  if (GetConsoleWindow() != nullptr) FreeConsole();
}

}  // namespace zorb::windows
