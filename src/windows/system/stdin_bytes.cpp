#include "windows/system/stdin_bytes.h"

#include <string>

#include "console/program_end.h"
#include "windows/system/run_end_watch.h"

namespace zorb::windows {

void StdinBytes::take_events(std::vector<KeyEvent>& out) {
  throw_if_end_requested(end_requested_);
  char byte = 0;
  DWORD got = 0;
  if (ReadFile(input_, &byte, 1, &got, nullptr) == 0) {
    const DWORD error = GetLastError();
    // The writer of a pipe closed its end: the end of the input.
    if (error == ERROR_BROKEN_PIPE || error == ERROR_HANDLE_EOF) throw ProgramEnd::input_ended();
    throw ProgramEnd::input_error(static_cast<int>(error));
  }
  if (got == 0) throw ProgramEnd::input_ended();
  out.push_back(KeyEvent{std::string(1, byte)});
}

}  // namespace zorb::windows
