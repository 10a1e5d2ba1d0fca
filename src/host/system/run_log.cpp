#include "host/system/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace zorb::host {

RunLog::~RunLog() {
  if (fd_ >= 0) close(fd_);
}

int RunLog::open_file(const std::string& path) {
  // O_NOCTTY: a terminal named as the log must not become the controlling terminal.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
}

void RunLog::line(std::string_view text) {
  if (fd_ < 0) return;
  std::string bytes(text);
  bytes += '\n';
  std::lock_guard lock(mutex_);
  std::string_view rest(bytes);
  while (!rest.empty()) {
    const ssize_t written = write(fd_, rest.data(), rest.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // a full disk loses log lines, never the game
    rest.remove_prefix(static_cast<std::size_t>(written));
  }
}

}  // namespace zorb::host
