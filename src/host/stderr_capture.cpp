/*
 * Points standard error at an in-memory file, then on release points it back and copies the held
 * text out.
 */
#include "host/stderr_capture.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zorb::host {

StderrCapture::StderrCapture() {
  captured_fd_ = memfd_create("zorbellion-stderr", MFD_CLOEXEC);
  if (captured_fd_ < 0) return;
  real_fd_ = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (real_fd_ < 0 || dup2(captured_fd_, STDERR_FILENO) < 0) {
    if (real_fd_ >= 0) close(real_fd_);
    close(captured_fd_);
    captured_fd_ = real_fd_ = -1;
  }
}

StderrCapture::~StderrCapture() {
  release();
}

void StderrCapture::release() noexcept {
  if (captured_fd_ < 0) return;
  // Restored before the copy, or the text would be written back into the captured file.
  dup2(real_fd_, STDERR_FILENO);
  char buffer[4096];
  // dup2() made both descriptors share one offset, which the writes moved forward.
  lseek(captured_fd_, 0, SEEK_SET);
  for (ssize_t n; (n = read(captured_fd_, buffer, sizeof buffer)) > 0;) {
    if (write(STDERR_FILENO, buffer, static_cast<size_t>(n)) < 0) break;
  }
  close(captured_fd_);
  close(real_fd_);
  captured_fd_ = real_fd_ = -1;
}

}  // namespace zorb::host
