/*
 * Reads terminal input without blocking, while a separate wait sleeps in poll() until input, the
 * deadline or a signal. Construction sends the queries, and a report of support through
 * keyboard_protocol_supported() turns the extra key reporting on. A terminal that has gone away
 * ends reading with an exception.
 */
#include "host/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>

#include "console/program_end.h"
#include "host/signals.h"

namespace zorb::host {

namespace {

constexpr int kTerminalGoneExitCode = 129;
constexpr std::string_view kQueries = "\x1b[?u\x1b[c";
constexpr std::string_view kPushKeyboardFlags = "\x1b[>3u";

[[noreturn]] void terminal_gone() {
  throw ProgramEnd::exit_code(kTerminalGoneExitCode);
}

int poll_timeout_ms(std::int64_t deadline_ns, std::int64_t now_ns) {
  if (deadline_ns == KeySource::kNoDeadline) return -1;
  const std::int64_t left_ns = deadline_ns - now_ns;
  if (left_ns <= 0) return 0;
  // Rounded up, so that the wait does not end just short of the deadline and spin on zero
  // timeouts: 1.2 ms left waits 2 ms.
  return static_cast<int>(
      std::min<std::int64_t>(INT_MAX, (left_ns + kNanosPerMilli - 1) / kNanosPerMilli));
}

}  // namespace

TerminalKeys::TerminalKeys(Terminal& terminal, Clock& clock,
                           std::function<void(int, int)> on_cursor_position)
    : terminal_(terminal), clock_(clock), on_cursor_position_(std::move(on_cursor_position)) {
  terminal_.write_all(kQueries);
}

void TerminalKeys::cursor_position_reported(int row, int column) {
  if (on_cursor_position_) on_cursor_position_(row, column);
}

std::size_t TerminalKeys::read(std::span<char> buffer) {
  pollfd ready{terminal_.fd(), POLLIN, 0};
  const int polled = poll(&ready, 1, 0);
  if (polled < 0 && errno == EINTR) check_termination();
  if (polled <= 0) return 0;
  // Input still buffered at a hang-up sets POLLIN too and is read first.
  if ((ready.revents & POLLIN) == 0) terminal_gone();  // POLLHUP, POLLERR or POLLNVAL alone
  const ssize_t n = ::read(terminal_.fd(), buffer.data(), buffer.size());
  if (n > 0) return static_cast<std::size_t>(n);
  if (n < 0 && errno == EINTR) {
    check_termination();
    return 0;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  // An empty read counts as a lost terminal only together with a hang-up.
  if (n == 0 && (ready.revents & POLLHUP) == 0) return 0;
  terminal_gone();  // EIO: the terminal hung up
}

void TerminalKeys::wait_readable(std::int64_t deadline_ns) {
  pollfd ready{terminal_.fd(), POLLIN, 0};
  if (poll(&ready, 1, poll_timeout_ms(deadline_ns, clock_.now_ns())) < 0 && errno == EINTR) {
    check_termination();
  }
}

void TerminalKeys::keyboard_protocol_supported() {
  if (pushed_) return;
  // Each push adds an entry to the terminal's stack, so a repeated answer must not push again.
  pushed_ = true;
  terminal_.write_all(kPushKeyboardFlags);
  terminal_.set_keyboard_protocol_pushed(true);
}

}  // namespace zorb::host
