#include "linux/system/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <string_view>

#include "console/program_end.h"
#include "linux/system/termination.h"

namespace zorb::host {

namespace {
constexpr int kTerminalGoneExitCode = 129;
// Enough for any script's keys during a hold; beyond it the input waits in its pipe.
constexpr std::size_t kMaxReadAhead = 4096;

bool readable(int fd, short& events) {
  pollfd ready{fd, POLLIN, 0};
  if (fd < 0 || poll(&ready, 1, 0) <= 0) return false;
  events = ready.revents;
  return true;
}

// One read of the terminal in raw mode: Ctrl+C, E or e anywhere in it, or Esc alone.
bool asks_to_leave(std::string_view typed) {
  return typed == "\x1b" || typed.find_first_of("\003eE") != std::string_view::npos;
}
}  // namespace

void StdinKeys::take_in_while_held() {
  short events = 0;
  if (readable(terminal_fd_, events) && asks_to_leave(read_typed_bytes(events))) {
    throw ProgramEnd::exit_code(0);
  }
  if (ahead_.size() < kMaxReadAhead && readable(input_fd_, events)) read_ahead();
}

void StdinKeys::read_ahead() {
  std::array<char, 256> bytes;
  const ssize_t n = ::read(input_fd_, bytes.data(), bytes.size());
  if (n > 0) ahead_.append(bytes.data(), static_cast<std::size_t>(n));
  if (n == 0) throw ProgramEnd::input_ended();
  if (n < 0 && errno != EINTR && errno != EAGAIN) throw ProgramEnd::input_error(errno);
}

void StdinKeys::take_events(std::vector<KeyEvent>& out) {
  out.push_back(KeyEvent{std::string(1, next_byte())});
}

char StdinKeys::next_byte() {
  if (!ahead_.empty()) {
    const char byte = ahead_.front();
    ahead_.erase(0, 1);
    return byte;
  }
  for (char byte = 0;;) {
    std::array<pollfd, 3> ready{
        {{input_fd_, POLLIN, 0}, {terminal_fd_, POLLIN, 0}, {termination_wake_fd(), POLLIN, 0}}};
    if (poll(ready.data(), ready.size(), -1) < 0) {
      if (errno != EINTR) throw ProgramEnd::input_error(errno);
      check_termination();
      continue;
    }
    if (ready[2].revents != 0) check_termination();
    if (ready[1].revents != 0) read_typed_bytes(ready[1].revents);  // dropped
    if (ready[0].revents != 0 && read_input_byte(byte)) return byte;
  }
}

// One read per wake-up: in raw mode it never blocks. A terminal that hung up ends the run, even
// while no key comes from the input. Returns what was typed.
std::string StdinKeys::read_typed_bytes(short events) {
  if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) terminal_gone();
  std::array<char, 256> typed;
  const ssize_t n = ::read(terminal_fd_, typed.data(), typed.size());
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
  return std::string(typed.data(), static_cast<std::size_t>(std::max<ssize_t>(n, 0)));
}

// False when the read must be tried again; throws at the end of the input, and on a read error,
// which is no end of the input but a failure to report.
bool StdinKeys::read_input_byte(char& byte) {
  const ssize_t n = ::read(input_fd_, &byte, 1);
  if (n == 1) return true;
  if (n < 0 && errno == EINTR) {
    check_termination();
    return false;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return false;
  if (n < 0) throw ProgramEnd::input_error(errno);
  throw ProgramEnd::input_ended();
}

void StdinKeys::terminal_gone() {
  terminal_fd_ = -1;
  throw ProgramEnd::exit_code(kTerminalGoneExitCode);
}

}  // namespace zorb::host
