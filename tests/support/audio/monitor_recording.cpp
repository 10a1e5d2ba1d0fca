/*
 * Runs parec as a child process and collects its output through a pipe. A reader thread turns the
 * bytes into samples and keeps the smallest gap between arrival and sample time, from which sample
 * times are worked out. One mutex guards the samples and that gap; the destructor ends the child
 * first, which lets the thread finish.
 */
#include "support/audio/monitor_recording.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstring>

#include "support/audio/steady_time.h"
#include "support/exec_args.h"

namespace zorb::testing {

MonitorRecording::MonitorRecording(const std::vector<std::string>& client_env,
                                   const std::string& source) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC) != 0) return;
  // The recording's latency sets the null sink's block: short enough that a sound reaches the
  // monitor close to when it would be heard, long enough that a 2-core machine running the
  // program, the server and the recorder at once drops no block of it.
  const std::vector<std::string> args = {"parec",
                                         "--raw",
                                         "--format=float32le",
                                         "--channels=1",
                                         "--rate=48000",
                                         "--latency-msec=5",
                                         "--process-time-msec=2",
                                         "-d",
                                         source};
  pid_ = fork();
  if (pid_ == 0) {
    // The copy on standard output survives the exec, while both pipe ends made with O_CLOEXEC
    // close there.
    dup2(fds[1], STDOUT_FILENO);
    std::vector<char*> argv = exec_args(args);
    std::vector<std::string> env = client_env;
    env.emplace_back("PATH=/usr/bin:/bin");
    std::vector<char*> envp = exec_args(env);
    execvpe("parec", argv.data(), envp.data());
    _exit(127);
  }
  // Only the child may hold the write end, or read_all would never see the end of the stream and
  // the destructor's join would hang.
  close(fds[1]);
  read_fd_ = fds[0];
  reader_ = std::thread([this] { read_all(); });
}

MonitorRecording::~MonitorRecording() {
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  // The descriptor is closed only once the thread that reads it has ended.
  if (reader_.joinable()) reader_.join();
  if (read_fd_ >= 0) close(read_fd_);
}

void MonitorRecording::read_all() {
  char buffer[4096];
  std::size_t pending = 0;  // bytes of a sample split between reads
  for (;;) {
    const ssize_t n = read(read_fd_, buffer + pending, sizeof buffer - pending);
    if (n <= 0) return;
    const std::int64_t arrived = steady_ns();
    const std::size_t bytes = pending + static_cast<std::size_t>(n);
    const std::size_t whole = bytes / sizeof(float);
    std::unique_lock lock(mutex_);
    for (std::size_t i = 0; i < whole; ++i) {
      float v = 0;
      std::memcpy(&v, buffer + i * sizeof(float), sizeof v);
      samples_.push_back(v);
    }
    const auto own_ns =
        static_cast<std::int64_t>(static_cast<double>(samples_.size()) / kRate * 1e9);
    // If 480 samples (10 ms) are in at 15 ms the gap is 5 ms; 960 (20 ms) at 23 ms lower it to 3
    // ms, and sample 480 is then put at 13 ms.
    offset_ns_ = std::min(offset_ns_, arrived - own_ns);
    // After 10 bytes, two samples are stored and the last 2 bytes move to the front for the next
    // read.
    pending = bytes - whole * sizeof(float);
    std::memmove(buffer, buffer + whole * sizeof(float), pending);
    lock.unlock();
    arrived_.notify_all();
  }
}

bool MonitorRecording::wait_until_flowing(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  return arrived_.wait_for(lock, timeout, [this] { return !samples_.empty(); });
}

std::vector<float> MonitorRecording::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

std::int64_t MonitorRecording::time_of_sample_ns(std::size_t index) const {
  std::lock_guard lock(mutex_);
  return offset_ns_ + static_cast<std::int64_t>(static_cast<double>(index) / kRate * 1e9);
}

}  // namespace zorb::testing
