/*
 * Fills in closed standard descriptors and writes text to standard output and error. The reopening
 * returns which streams were closed, and write_standard_output() needs that result to tell a real
 * output from /dev/null. The output loops drop what each write took and go on with the rest.
 */
#include "linux/system/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "linux/system/termination.h"

namespace zorb {

namespace {

bool is_closed(int fd) {
  return fcntl(fd, F_GETFD) < 0 && errno == EBADF;
}

// The lowest free descriptor is the closed one, so it opens there.
bool reopen_on_dev_null(int fd) {
  if (!is_closed(fd)) return false;
  const int opened = open("/dev/null", fd == STDIN_FILENO ? O_RDONLY : O_WRONLY);
  if (opened >= 0 && opened != fd) {
    dup2(opened, fd);
    close(opened);
  }
  // True means that it was closed, even if /dev/null could not be opened.
  return true;
}

}  // namespace

ClosedStreams open_missing_standard_streams() {
  ClosedStreams closed;
  // Lowest first: with 0 and 2 closed, the first open lands on 0 and the last on 2.
  closed.input = reopen_on_dev_null(STDIN_FILENO);
  closed.output = reopen_on_dev_null(STDOUT_FILENO);
  closed.error = reopen_on_dev_null(STDERR_FILENO);
  return closed;
}

bool write_standard_output(std::string_view text, const ClosedStreams& closed) {
  // /dev/null would take the text and report success, so the loss is reported here instead.
  if (closed.output) {
    errno = EBADF;
    return false;
  }
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      // A write that returns 0 sets no errno, yet the caller is promised one.
      if (written == 0) errno = EIO;
      return false;
    }
    text.remove_prefix(static_cast<std::size_t>(written));
  }
  return true;
}

void write_report_output(std::string_view text) noexcept {
  while (!text.empty()) {
    const ssize_t written = write(STDOUT_FILENO, text.data(), text.size());
    // A terminal that takes no output must not keep the run from ending on a signal.
    if (written < 0 && errno == EINTR && host::termination_signal() == 0) continue;
    if (written <= 0) return;
    text.remove_prefix(static_cast<std::size_t>(written));
  }
}

void report_error(std::string_view what, int error_number) {
  report_line(std::string(what) + ": " + std::strerror(error_number));
}

void report_line(std::string_view message) {
  const std::string line = "zorbellion: " + std::string(message) + "\n";
  [[maybe_unused]] const ssize_t written = write(STDERR_FILENO, line.data(), line.size());
}

}  // namespace zorb
