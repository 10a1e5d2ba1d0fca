#pragma once

namespace zorb::host {

// Holds back whatever the program and its libraries write to standard error while the screen is
// in use, so that no message lands in the picture, and shows it once the terminal is restored.
class StderrCapture {
 public:
  StderrCapture();   // starts capturing; on failure leaves standard error as it was
  ~StderrCapture();  // same as release()
  StderrCapture(const StderrCapture&) = delete;
  StderrCapture& operator=(const StderrCapture&) = delete;

  // Standard error back as it was, then what was captured written to it. Idempotent.
  void release() noexcept;

  int captured_fd() const { return captured_fd_; }
  int real_stderr_fd() const { return real_fd_; }

 private:
  int captured_fd_ = -1;
  int real_fd_ = -1;
};

}  // namespace zorb::host
