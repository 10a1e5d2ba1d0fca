#pragma once

#include <windows.h>

#include <mutex>
#include <string>
#include <string_view>

namespace zorb::windows {

// --log FILE: the devices found and how the run ended, a line each, for bug reports.
class RunLog {
 public:
  RunLog() = default;
  explicit RunLog(HANDLE file) : file_(file) {}
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // The file, made anew; INVALID_HANDLE_VALUE when it cannot be opened (GetLastError says why).
  static HANDLE open_file(const std::string& path);

  // From any thread: the sound's thread writes what it found.
  void line(std::string_view text);

 private:
  HANDLE file_ = INVALID_HANDLE_VALUE;
  std::mutex mutex_;
};

}  // namespace zorb::windows
