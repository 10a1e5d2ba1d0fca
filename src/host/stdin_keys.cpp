#include "host/stdin_keys.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "console/program_end.h"
#include "host/signals.h"

namespace zorb::host {

namespace {
constexpr int kTerminalGoneExitCode = 129;
}  // namespace

std::size_t StdinKeys::read(std::span<char> buffer) {
  if (buffer.empty()) return 0;
  for (;;) {
    std::array<pollfd, 2> ready{{{input_fd_, POLLIN, 0}, {terminal_fd_, POLLIN, 0}}};
    if (poll(ready.data(), ready.size(), -1) < 0) {
      if (errno != EINTR) throw ProgramEnd::input_error(errno);
      check_termination();
      continue;
    }
    if (ready[1].revents != 0) drop_typed_bytes(ready[1].revents);
    if (ready[0].revents != 0 && read_input_byte(buffer[0])) return 1;
  }
}

// One read per wake-up: in raw mode it never blocks. A terminal that hung up ends the run, even
// while no key comes from the input.
void StdinKeys::drop_typed_bytes(short events) {
  if ((events & (POLLHUP | POLLERR | POLLNVAL)) != 0) terminal_gone();
  std::array<char, 256> typed;
  const ssize_t n = ::read(terminal_fd_, typed.data(), typed.size());
  if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) terminal_gone();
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
  throw ProgramEnd::exit_code(0);
}

void StdinKeys::terminal_gone() {
  terminal_fd_ = -1;
  throw ProgramEnd::exit_code(kTerminalGoneExitCode);
}

}  // namespace zorb::host
