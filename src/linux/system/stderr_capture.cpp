#include "linux/system/stderr_capture.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>

#include <array>
#include <cerrno>

namespace zorb::host {

namespace {

// The prefixes of the libraries' chatter. ALSA prints its own, "ALSA lib file:line:(function)";
// the Wayland client library says this whenever SDL looks for a compositor in a session without
// a runtime folder, which the program's own line about the display already covers.
constexpr std::array<std::string_view, 2> kChatterPrefixes{
    "ALSA lib ", "error: XDG_RUNTIME_DIR is invalid or not set in the environment."};

// How long the end waits for a terminal that takes no output before it gives the lines up.
constexpr int kShowWaitMs = 500;

// Standard error on a terminal is written through a non-blocking opening of its own, so that a
// terminal that stopped taking output cannot hold the end of the run (the command shell's opening
// stays as it is). Anything else is written as it is: a file, or a pipe someone reads.
int open_for_showing() {
  if (isatty(STDERR_FILENO) == 0) return -1;
  return open("/proc/self/fd/2", O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
}

void show(std::string_view text) {
  if (text.empty()) return;
  const int own = open_for_showing();
  const int fd = own >= 0 ? own : STDERR_FILENO;
  while (!text.empty()) {
    const ssize_t written = write(fd, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, kShowWaitMs) > 0) continue;
    }
    if (written <= 0) break;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  if (own >= 0) close(own);
}

}  // namespace

bool is_library_chatter(std::string_view line) {
  for (std::string_view prefix : kChatterPrefixes) {
    if (line.substr(0, prefix.size()) == prefix) return true;
  }
  return false;
}

std::string shown_after_the_run(std::string_view held_back, RunLog& log) {
  std::string shown;
  while (!held_back.empty()) {
    const std::size_t end = held_back.find('\n');
    const std::string_view line =
        held_back.substr(0, end == std::string_view::npos ? held_back.size() : end + 1);
    held_back.remove_prefix(line.size());
    const std::string_view text = line.substr(0, line.find_last_not_of("\r\n") + 1);
    log.line(text);
    if (!is_library_chatter(text)) shown += line;
  }
  return shown;
}

StderrCapture::StderrCapture(RunLog& log) : log_(log) {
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
  dup2(real_fd_, STDERR_FILENO);
  try {
    show(shown_after_the_run(read_captured(), log_));
  } catch (...) {
    // No memory for the lines: they are lost, as the terminal's picture must not be.
  }
  close(captured_fd_);
  close(real_fd_);
  captured_fd_ = real_fd_ = -1;
}

std::string StderrCapture::read_captured() const {
  std::string captured;
  char buffer[4096];
  lseek(captured_fd_, 0, SEEK_SET);
  for (ssize_t n; (n = read(captured_fd_, buffer, sizeof buffer)) > 0;) {
    captured.append(buffer, static_cast<std::size_t>(n));
  }
  return captured;
}

}  // namespace zorb::host
