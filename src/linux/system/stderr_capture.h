#pragma once

#include <string>
#include <string_view>

#include "linux/system/run_log.h"

namespace zorb::host {

// Whether a line written to standard error is a library's chatter that never reaches the
// terminal: the sound library's "ALSA lib ..." lines, for one, which come after every run on a
// machine without a sound device when they cannot be silenced at their source.
bool is_library_chatter(std::string_view line);

// What held-back standard error shows once the terminal is restored: every line but the
// libraries' chatter. Every line also goes to the log.
std::string shown_after_the_run(std::string_view held_back, RunLog& log);

// Holds back whatever the program and its libraries write to standard error while the screen is
// in use, so that no message lands in the picture, and shows it once the terminal is restored,
// less the libraries' chatter.
class StderrCapture {
 public:
  // Starts capturing; on failure leaves standard error as it was.
  explicit StderrCapture(RunLog& log);
  ~StderrCapture();  // same as release()
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Standard error back as it was, then what was captured written to it. Idempotent.
  void release() noexcept;

  int captured_fd() const { return captured_fd_; }
  int real_stderr_fd() const { return real_fd_; }

 private:
  std::string read_captured() const;

  RunLog& log_;
  int captured_fd_ = -1;
  int real_fd_ = -1;
};

}  // namespace zorb::host
