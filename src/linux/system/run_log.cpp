#include "linux/system/run_log.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <system_error>
#include <thread>
#include <utility>

#include "linux/system/termination.h"
#include "linux/system/thread_name.h"

namespace zorb::host {

namespace {

// How long the writer waits for a file that takes no bytes before it looks whether to stop.
constexpr int kWritableCheckMs = 50;

std::size_t count_lines(std::string_view bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

std::string lines_lost(std::size_t count) {
  return std::to_string(count) + (count == 1 ? " line lost" : " lines lost");
}

}  // namespace

// What the game's threads and the writer share. Only queue operations run under the lock: no
// write() ever does.
struct RunLog::Shared {
  explicit Shared(int file) : fd(file) {}
  ~Shared() { close(fd); }

  int fd;
  std::mutex mutex;
  std::condition_variable changed;
  std::string queued;       // whole lines, at most kQueueBytes
  bool idle = true;         // the writer has written everything it took
  bool stopping = false;    // finish() asked: write out what is left, then stop
  bool stopped = false;     // the writer has ended
  bool accepting = true;    // false after finish(): lines are dropped uncounted
  std::size_t dropped = 0;  // lines lost: not queued, or left unwritten at the end
  int write_error = 0;      // the errno of a write that failed; no more writes after it

  void run();
  bool write_out(std::string_view& bytes);
  bool wait_writable();
};

void RunLog::Shared::run() {
  block_async_signals();  // SIGPIPE too: a reader that went away is a write error here
  name_this_thread("zorbell:log");
  std::string writing;
  std::unique_lock lock(mutex);
  for (;;) {
    idle = true;
    changed.notify_all();
    changed.wait(lock, [this] { return stopping || !queued.empty(); });
    if (queued.empty()) break;  // stopping, and all written
    writing.swap(queued);
    queued.clear();
    idle = false;
    lock.unlock();
    std::string_view rest = writing;
    const bool written = write_out(rest);
    lock.lock();
    if (!written) {
      // A line written in part is lost too.
      dropped += count_lines(rest) + count_lines(queued);
      queued.clear();
      break;
    }
  }
  stopped = true;
  accepting = false;
  changed.notify_all();
}

// Everything, or false, with `bytes` what is left, when a write failed or the log is to stop
// first.
bool RunLog::Shared::write_out(std::string_view& bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      continue;
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      if (!wait_writable()) return false;
    } else {
      std::lock_guard lock(mutex);
      write_error = n < 0 ? errno : EIO;
      return false;
    }
  }
  return true;
}

// Whether the file takes bytes again before finish() asks the writer to stop.
bool RunLog::Shared::wait_writable() {
  for (;;) {
    pollfd ready{fd, POLLOUT, 0};
    if (poll(&ready, 1, kWritableCheckMs) > 0) return true;
    std::lock_guard lock(mutex);
    if (stopping) return false;
  }
}

RunLog::RunLog(int fd) {
  if (fd < 0) return;
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  shared_ = std::make_shared<Shared>(fd);
  try {
    std::thread([shared = shared_] { shared->run(); }).detach();
  } catch (const std::system_error&) {
    shared_.reset();  // no thread to write with: no log, as if it could not be opened
  }
}

RunLog::~RunLog() {
  finish();
}

int RunLog::open_file(const std::string& path) {
  // O_NOCTTY: a terminal named as the log must not become the controlling terminal.
  return open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOCTTY, 0644);
}

void RunLog::line(std::string_view text) {
  if (shared_ == nullptr) return;
  std::lock_guard lock(shared_->mutex);
  if (!shared_->accepting) return;
  if (shared_->queued.size() + text.size() + 1 > kQueueBytes || shared_->write_error != 0) {
    ++shared_->dropped;
    return;
  }
  shared_->queued.append(text);
  shared_->queued += '\n';
  shared_->changed.notify_one();
}

void RunLog::finish(std::chrono::milliseconds within) {
  if (shared_ == nullptr || std::exchange(finished_, true)) return;
  std::unique_lock lock(shared_->mutex);
  shared_->accepting = false;
  shared_->changed.wait_for(lock, within, [this] {
    return (shared_->queued.empty() && shared_->idle) || shared_->stopped;
  });
  // A writer waiting for a file that takes no more gives up at its next look.
  shared_->stopping = true;
  shared_->changed.notify_all();
  if (!shared_->changed.wait_for(lock, within, [this] { return shared_->stopped; })) {
    // A write that blocks although asked not to (a stalled network mount): the writer keeps the
    // shared state alive until it returns, and the process does not wait for it.
    shared_->dropped += count_lines(shared_->queued);
    shared_->queued.clear();
  }
}

std::string RunLog::loss_report() const {
  if (shared_ == nullptr) return "";
  std::lock_guard lock(shared_->mutex);
  if (shared_->write_error != 0) {
    return std::string("cannot write the log: ") + std::strerror(shared_->write_error) + " (" +
           lines_lost(shared_->dropped) + ")";
  }
  if (shared_->dropped == 0) return "";
  return "the log took its lines too slowly: " + lines_lost(shared_->dropped);
}

}  // namespace zorb::host
