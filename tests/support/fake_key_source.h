#pragma once

#include <algorithm>
#include <cstring>
#include <functional>
#include <string>
#include <string_view>
#include <utility>

#include "console/key_source.h"
#include "console/program_end.h"

namespace zorb::testing {

// Bytes typed by the test. As the terminal it hands out whatever has been typed; as redirected
// standard input one byte per read, ending the run when nothing is left.
class FakeKeySource final : public KeySource {
 public:
  enum class Mode { kTerminal, kRedirected };
  explicit FakeKeySource(Mode mode = Mode::kTerminal) : mode_(mode) {}

  void type(std::string_view bytes) { typed_ += bytes; }

  bool bytes_are_keys() const override { return mode_ == Mode::kRedirected; }
  std::size_t read(std::span<char> buffer) override {
    if (mode_ == Mode::kRedirected && typed_.empty()) throw ProgramEnd::exit_code(0);
    const std::size_t limit = mode_ == Mode::kRedirected ? 1 : buffer.size();
    const std::size_t n = std::min(limit, typed_.size());
    std::memcpy(buffer.data(), typed_.data(), n);
    typed_.erase(0, n);
    return n;
  }
  // The test acts during the wait (types a key, moves the clock) through on_wait.
  void wait_readable(std::int64_t deadline_ns) override {
    ++waits;
    last_deadline_ns = deadline_ns;
    if (on_wait) on_wait(deadline_ns);
  }
  void keyboard_protocol_supported() override { ++protocol_switched_on; }
  void cursor_position_reported(int row, int column) override { reported_cursor = {row, column}; }

  std::function<void(std::int64_t deadline_ns)> on_wait;
  int waits = 0;
  std::int64_t last_deadline_ns = 0;
  int protocol_switched_on = 0;
  std::pair<int, int> reported_cursor{0, 0};

 private:
  Mode mode_;
  std::string typed_;
};

}  // namespace zorb::testing
