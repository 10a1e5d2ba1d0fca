#include "terminal/terminal.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <string>

#include "console/program_end.h"
#include "linux/system/termination.h"
#include "vt/cursor_moves.h"

namespace zorb::host {

namespace {

constexpr int kTerminalGoneExitCode = 129;

constexpr std::string_view kTakeOverModes = "\x1b[?25l\x1b[?7l";
constexpr std::string_view kTakeOverModesWithKeyboard = "\x1b[?25l\x1b[?7l\x1b[>3u";
constexpr std::string_view kPopKeyboard = "\x1b[<u";
constexpr std::string_view kResetModes = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?2026l";
// The start of the picture's last row, then a line feed (column 1 stays), which scrolls on a
// terminal of 25 rows.
constexpr std::string_view kBelowPicture = "\x1b[25;1H\n";
constexpr int kExitBelowPicture = -1;

// A restore string that a signal handler can read while the game thread writes the next one.
struct RestoreBuffer {
  std::array<char, 64> bytes{};
  std::size_t length = 0;
};

// How long a write waits between looks at whether the run is ending, and how long the ending
// waits for a terminal that takes no output, in all.
constexpr int kWriteCheckMs = 100;
constexpr std::int64_t kEndingOutputNs = 300'000'000;
// The restore string's own wait, on top of that: it also runs in signal handlers.
constexpr int kRestoreWaitMs = 100;

std::int64_t monotonic_ns() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return std::int64_t{now.tv_sec} * 1'000'000'000 + now.tv_nsec;
}

// Writes everything or fails, waiting at most kRestoreWaitMs for the terminal to take the bytes;
// only async-signal-safe calls.
bool write_fully(int fd, const char* bytes, std::size_t length) noexcept {
  while (length > 0) {
    const ssize_t n = write(fd, bytes, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) {
      pollfd ready{fd, POLLOUT, 0};
      if (poll(&ready, 1, kRestoreWaitMs) <= 0) return false;
      continue;
    }
    if (n <= 0) return false;
    bytes += n;
    length -= static_cast<std::size_t>(n);
  }
  return true;
}

termios raw_modes(termios modes, bool signal_keys) {
  modes.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  if (signal_keys) {
    // A signal key must not flush the output: half an escape sequence would garble the restore.
    modes.c_lflag |= ISIG | NOFLSH;
  } else {
    modes.c_lflag &= ~static_cast<tcflag_t>(ISIG);
  }
  // Enter reads as 13 and Ctrl+S, Ctrl+Q as keys, as on the PC keyboard.
  modes.c_iflag &= ~static_cast<tcflag_t>(IXON | ICRNL | INLCR | IGNCR | BRKINT | ISTRIP | PARMRK);
  modes.c_cc[VMIN] = 0;
  modes.c_cc[VTIME] = 0;
  return modes;
}

// tcsetattr reports success when any one change was made, so read the modes back.
bool is_raw(int fd, bool signal_keys) {
  termios now{};
  if (tcgetattr(fd, &now) != 0) return false;
  const bool signals = (now.c_lflag & ISIG) != 0;
  return (now.c_lflag & (ECHO | ICANON)) == 0 && signals == signal_keys &&
         (now.c_iflag & IXON) == 0 && now.c_cc[VMIN] == 0 && now.c_cc[VTIME] == 0;
}

}  // namespace

struct Terminal::State {
  termios saved{};
  termios raw{};
  std::atomic<bool> taken_over{false};
  std::atomic<bool> suspended{false};  // restored by a signal, to be taken over on resume
  std::atomic<bool> keyboard_pushed{false};
  int exit_row = 0;  // 0: leave the cursor where it is; kExitBelowPicture: a fresh line below
  int exit_col = 0;
  std::array<RestoreBuffer, 2> restore;
  std::atomic<int> current{0};
  std::atomic<std::int64_t> ending_deadline_ns{0};  // 0 until the run is ending
};

std::unique_ptr<Terminal> Terminal::open_controlling() {
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  if (isatty(fd) == 0) {
    close(fd);
    return nullptr;
  }
  return std::make_unique<Terminal>(fd);
}

Terminal::Terminal(int fd) : fd_(fd), state_(std::make_unique<State>()) {
  rebuild_restore_string();
}

Terminal::~Terminal() {
  restore();
  if (fd_ >= 0) close(fd_);
}

void Terminal::take_over(bool signal_keys) {
  if (state_->taken_over.load()) return;
  // Checked first: the modes found on a terminal another instance holds are its raw ones.
  if (!lock_.acquire(fd_)) throw TerminalInUse();
  if (tcgetattr(fd_, &state_->saved) != 0) throw StartupFailure();
  state_->raw = raw_modes(state_->saved, signal_keys);
  if (tcsetattr(fd_, TCSANOW, &state_->raw) != 0 || !is_raw(fd_, signal_keys)) {
    tcsetattr(fd_, TCSANOW, &state_->saved);
    throw StartupFailure();
  }
  // Writes must never block: a terminal that stops reading would hold the program forever. The
  // descriptor is our own opening of the terminal, so no other program sees the flag.
  fcntl(fd_, F_SETFL, fcntl(fd_, F_GETFL) | O_NONBLOCK);
  if (!write_fully(fd_, kTakeOverModes.data(), kTakeOverModes.size())) {
    write_fully(fd_, kResetModes.data(), kResetModes.size());
    tcsetattr(fd_, TCSANOW, &state_->saved);
    throw StartupFailure();
  }
  state_->taken_over.store(true);
}

void Terminal::restore() {
  state_->suspended.store(false);
  restore_from_signal();
  state_->suspended.store(false);
}

void Terminal::restore_from_signal() noexcept {
  if (!state_->taken_over.exchange(false)) return;
  state_->suspended.store(true);
  const RestoreBuffer& buffer = state_->restore[static_cast<std::size_t>(state_->current.load())];
  write_fully(fd_, buffer.bytes.data(), buffer.length);
  tcsetattr(fd_, TCSANOW, &state_->saved);
  // What the program left unread (keys, a late answer to a query) must not reach the shell.
  tcflush(fd_, TCIFLUSH);
}

void Terminal::resume() noexcept {
  if (!state_->taken_over.load() && !state_->suspended.load()) return;
  tcsetattr(fd_, TCSANOW, &state_->raw);
  const std::string_view modes =
      state_->keyboard_pushed.load() ? kTakeOverModesWithKeyboard : kTakeOverModes;
  write_fully(fd_, modes.data(), modes.size());
  state_->suspended.store(false);
  state_->taken_over.store(true);
}

void Terminal::write_all(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(fd_, bytes.data(), bytes.size());
    if (n > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(n));
    } else if (n < 0 && errno == EINTR) {
      check_termination();
    } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      wait_writable();
    } else {
      // EIO, EPIPE, ENXIO: the terminal hung up. Anything else leaves it as unusable.
      throw ProgramEnd::exit_code(kTerminalGoneExitCode);
    }
  }
}

void Terminal::begin_ending() noexcept {
  std::int64_t unset = 0;
  state_->ending_deadline_ns.compare_exchange_strong(unset, monotonic_ns() + kEndingOutputNs);
}

// Returns when the terminal may take output again; throws when the run ends meanwhile.
void Terminal::wait_writable() {
  for (;;) {
    pollfd ready{fd_, POLLOUT, 0};
    if (poll(&ready, 1, kWriteCheckMs) > 0) return;  // writable, or an error the write reports
    const std::int64_t deadline = state_->ending_deadline_ns.load();
    if (deadline != 0) {
      if (monotonic_ns() >= deadline) throw OutputAbandoned();
      continue;
    }
    check_termination();
    if (termination_signal() != 0) throw OutputAbandoned();
  }
}

Terminal::Size Terminal::size() const {
  winsize ws{};
  if (ioctl(fd_, TIOCGWINSZ, &ws) != 0 || ws.ws_row == 0 || ws.ws_col == 0) return Size{};
  return Size{ws.ws_row, ws.ws_col};
}

void Terminal::set_keyboard_protocol_pushed(bool pushed) {
  state_->keyboard_pushed.store(pushed);
  rebuild_restore_string();
}

void Terminal::set_exit_cursor(int row, int col) {
  state_->exit_row = std::clamp(row, 1, 999);
  state_->exit_col = std::clamp(col, 1, 80);
  rebuild_restore_string();
}

void Terminal::set_exit_below_picture() {
  state_->exit_row = kExitBelowPicture;
  rebuild_restore_string();
}

void Terminal::set_exit_cursor_unmoved() {
  state_->exit_row = 0;
  rebuild_restore_string();
}

// Builds the next restore string in the buffer a signal handler is not reading, then flips.
void Terminal::rebuild_restore_string() {
  const int next = 1 - state_->current.load();
  RestoreBuffer& buffer = state_->restore[static_cast<std::size_t>(next)];
  std::string text;
  if (state_->keyboard_pushed.load()) text += kPopKeyboard;
  text += kResetModes;
  if (state_->exit_row == kExitBelowPicture) {
    text += kBelowPicture;
  } else if (state_->exit_row > 0) {
    text += absolute_move(state_->exit_row, state_->exit_col);
  }
  buffer.length = std::min(text.size(), buffer.bytes.size());
  std::memcpy(buffer.bytes.data(), text.data(), buffer.length);
  state_->current.store(next);
}

}  // namespace zorb::host
