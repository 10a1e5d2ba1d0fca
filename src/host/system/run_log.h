#pragma once

#include <mutex>
#include <string>
#include <string_view>

namespace zorb::host {

// The file that --log names, for bug reports: what the libraries said (which never reaches the
// terminal) and a few lines of the program's own: the audio driver and device or why there is
// none, the gamepads found, the terminal's features. Without a file every line is dropped. Safe
// from any thread; one instance for the whole run.
class RunLog {
 public:
  RunLog() = default;
  // Takes ownership of an open descriptor.
  explicit RunLog(int fd) : fd_(fd) {}
  ~RunLog();
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Creates or empties the file, as the user's umask allows; -1 with errno set on failure.
  static int open_file(const std::string& path);

  bool enabled() const { return fd_ >= 0; }
  // One line; a line end is added.
  void line(std::string_view text);

 private:
  std::mutex mutex_;
  int fd_ = -1;
};

}  // namespace zorb::host
