#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace zorb::testing {

// A FIFO for --log whose reader the test controls. It is opened for reading at once, so that the
// program's opening does not wait for a reader; it is read on a thread of its own once
// start_reading() is called, and stall() stops the reading and fills the pipe, as a reader that
// stopped (a consumer that hangs, a stalled mount) leaves it. The reading end stays open.
class LogFifo {
 public:
  LogFifo();  // a new FIFO in the tests' temporary folder
  ~LogFifo();
  LogFifo(const LogFifo&) = delete;
  LogFifo& operator=(const LogFifo&) = delete;

  const std::string& path() const { return path_; }
  void start_reading();
  void stall();
  std::size_t bytes_read() const { return bytes_read_.load(); }

 private:
  std::string path_;
  int read_fd_ = -1;
  std::atomic<bool> reading_{false};
  std::atomic<std::size_t> bytes_read_{0};
  std::thread reader_;
};

}  // namespace zorb::testing
