/*
 * Makes a named pipe, holds its reading end open from the start, and drains it on a background
 * thread that counts the bytes. Stopping clears a shared flag and joins the thread, which stall()
 * does before it fills the pipe.
 */
#include "support/log_fifo.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cstdio>

namespace zorb::testing {

namespace {
std::atomic<int> g_fifos_made{0};
}  // namespace

LogFifo::LogFifo()
    : path_(::testing::TempDir() + "log_fifo_" + std::to_string(getpid()) + "_" +
            std::to_string(g_fifos_made++)) {
  std::remove(path_.c_str());
  if (mkfifo(path_.c_str(), 0600) == 0) read_fd_ = open(path_.c_str(), O_RDONLY | O_NONBLOCK);
}

LogFifo::~LogFifo() {
  reading_.store(false);
  if (reader_.joinable()) reader_.join();
  if (read_fd_ >= 0) close(read_fd_);
  std::remove(path_.c_str());
}

void LogFifo::start_reading() {
  reading_.store(true);
  reader_ = std::thread([this] {
    std::array<char, 4096> buffer;
    while (reading_.load()) {
      pollfd ready{read_fd_, POLLIN, 0};
      // The 20 ms limit lets the loop look at reading_ again when nothing arrives, so a join does
      // not wait for data.
      if (poll(&ready, 1, 20) <= 0) continue;
      const ssize_t n = read(read_fd_, buffer.data(), buffer.size());
      if (n > 0) bytes_read_ += static_cast<std::size_t>(n);
    }
  });
}

void LogFifo::stall() {
  reading_.store(false);
  if (reader_.joinable()) reader_.join();
  const int filler = open(path_.c_str(), O_WRONLY | O_NONBLOCK);
  if (filler < 0) return;
  const std::array<char, 4096> bytes{};
  while (write(filler, bytes.data(), bytes.size()) > 0) {
  }
  // The last bytes that fit in a smaller write.
  while (write(filler, bytes.data(), 1) > 0) {
  }
  // The filling stays in the pipe after this close, because read_fd_ still holds the reading end
  // open.
  close(filler);
}

}  // namespace zorb::testing
