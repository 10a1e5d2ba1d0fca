#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <string_view>

namespace zorb::host {

// The file that --log names, for bug reports: what the libraries said (which never reaches the
// terminal) and a few lines of the program's own: the audio driver and device or why there is
// none, the gamepads found, the terminal's features. Without a file every line is dropped. One
// instance for the whole run.
//
// line() never waits, from any thread: the lines go to a bounded queue that a thread of the log's
// own writes out without blocking, so that a log nobody reads (a FIFO whose reader stopped, a
// stalled network mount, a full pipe) can lose lines but never hold up the game, its signal
// handling or its end. What does not fit is dropped and counted.
class RunLog {
 public:
  // The most bytes waiting to be written; lines beyond it are dropped.
  static constexpr std::size_t kQueueBytes = 64 * 1024;
  // How long finish() waits at most, by default, for a log that takes its lines slowly.
  static constexpr std::chrono::milliseconds kFinishWait{200};

  RunLog() = default;
  // Takes ownership of an open descriptor, makes its writes non-blocking and starts the writer.
  explicit RunLog(int fd);
  ~RunLog();  // finish(kFinishWait)
  RunLog(const RunLog&) = delete;
  RunLog& operator=(const RunLog&) = delete;

  // Creates or empties the file, as the user's umask allows; -1 with errno set on failure.
  static int open_file(const std::string& path);

  bool enabled() const { return shared_ != nullptr; }
  // One line; a line end is added. Never waits for the file.
  void line(std::string_view text);
  // Writes out what is queued, for at most `within`, and stops the writer; lines after it are
  // dropped. Idempotent.
  void finish(std::chrono::milliseconds within = kFinishWait);
  // After finish(): one sentence for standard error when lines were lost (a write failed, or the
  // file took too little), else "".
  std::string loss_report() const;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;  // also held by the writer, which may outlive a stuck finish
  bool finished_ = false;
};

}  // namespace zorb::host
