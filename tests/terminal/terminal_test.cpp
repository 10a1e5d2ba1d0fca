/*
 * Checks how a Terminal takes over a terminal, writes to it and gives it back. The test holds both
 * ends of a pseudo-terminal: it reads the modes from the slave and compares the bytes arriving at
 * the master with the exact sequences expected, in order. Restoring and resuming build on an
 * earlier take_over(), so the tests run these calls in sequence and compare the whole output. The
 * rest covers descriptors that are no terminal, a hang-up, a full buffer and stopped output.
 */
#include "terminal/terminal.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <thread>

#include "console/program_end.h"

namespace zorb::host {
namespace {

// A pseudo-terminal whose far end the test reads, as the person's terminal would.
class PtyPair {
 public:
  PtyPair() {
    // Later expectations rest on this size: an exit column of 81 is held to 80, and row 25 is the
    // bottom row.
    winsize ws{};
    ws.ws_row = 25;
    ws.ws_col = 80;
    // ADD_FAILURE because the ASSERT macros return from the function, which a constructor does not
    // allow.
    if (openpty(&master_, &slave_, nullptr, nullptr, &ws) != 0) ADD_FAILURE() << "openpty";
  }
  ~PtyPair() {
    if (master_ >= 0) close(master_);
  }
  int take_slave() { return slave_; }  // for a Terminal, which closes it
  int master() const { return master_; }
  void close_master() {
    close(master_);
    master_ = -1;
  }

  // Everything the terminal was sent up to now: a marker written last shows where it ends.
  std::string read_all_written(int slave) {
    // The marker is written straight to the descriptor and not through Terminal, so this works
    // whatever state the Terminal is in.
    const std::string marker = "\x1b[#end#";
    if (write(slave, marker.data(), marker.size()) != static_cast<ssize_t>(marker.size()))
      return {};
    std::string out = read(marker, SIZE_MAX);
    return out.substr(0, out.size() - std::min(out.size(), marker.size()));
  }

  // Reads until the output ends with `marker` or holds `limit` bytes.
  std::string read(const std::string& marker, std::size_t limit) {
    std::string out;
    char buffer[4096];
    // An empty marker has to be excluded by hand: every string ends with the empty string, so the
    // loop would stop before its first read.
    while (out.size() < limit && (marker.empty() || !out.ends_with(marker))) {
      pollfd ready{master_, POLLIN, 0};
      if (poll(&ready, 1, 5000) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    return out;
  }

 private:
  int master_ = -1;
  int slave_ = -1;
};

termios modes_of(int fd) {
  termios modes{};
  tcgetattr(fd, &modes);
  return modes;
}

// Hides the cursor, then turns autowrap off.
const std::string kTakeOver = "\x1b[?25l\x1b[?7l";
// Resets the text attributes, turns autowrap and the cursor back on, and ends a synchronized
// update in case one was left open.
const std::string kReset = "\x1b[0m\x1b[?7h\x1b[?25h\x1b[?2026l";

TEST(Terminal, TakeOverSetsRawModesAndHidesTheCursorWithAutowrapOff) {
  PtyPair pty;
  const int slave = pty.take_slave();
  Terminal terminal(slave);
  terminal.take_over();
  const termios raw = modes_of(slave);
  EXPECT_EQ(raw.c_lflag & (ECHO | ICANON | ISIG | IEXTEN), 0u);
  // Without ICRNL the Enter key stays a carriage return and does not become a line feed.
  EXPECT_EQ(raw.c_iflag & (IXON | ICRNL), 0u);
  // Both at zero make a read return at once, with 0 bytes when nothing has been typed.
  EXPECT_EQ(raw.c_cc[VMIN], 0);
  EXPECT_EQ(raw.c_cc[VTIME], 0);
  EXPECT_EQ(pty.read_all_written(slave), kTakeOver);
}

TEST(Terminal, RestorePutsBackTheModesAndWritesTheRestoreStringOnce) {
  PtyPair pty;
  const int slave = pty.take_slave();
  const termios before = modes_of(slave);
  Terminal terminal(slave);
  terminal.take_over();
  // Column 81 lies one past the right edge; the expected sequence below has 80.
  terminal.set_exit_cursor(25, 81);
  terminal.restore();
  // The second call must add nothing: the expected output holds the reset string once.
  terminal.restore();
  const termios after = modes_of(slave);
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  const std::string expected = kTakeOver + kReset + "\x1b[25;80H";
  EXPECT_EQ(pty.read_all_written(slave), expected);
}

TEST(Terminal, ThePushedKeyboardProtocolIsPoppedFirstAndPushedAgainOnResume) {
  PtyPair pty;
  const int slave = pty.take_slave();
  Terminal terminal(slave);
  terminal.take_over();
  terminal.set_keyboard_protocol_pushed(true);
  terminal.restore_from_signal();
  // Sampled between the two calls, since resume() makes the modes raw again.
  const termios stopped = modes_of(slave);
  terminal.resume();
  EXPECT_NE(stopped.c_lflag & ICANON, 0u);
  EXPECT_EQ(modes_of(slave).c_lflag & ICANON, 0u);
  // The pop precedes the reset on the way out, and the push follows the take-over string on the
  // way back.
  const std::string expected = kTakeOver + "\x1b[<u" + kReset + kTakeOver + "\x1b[>3u";
  EXPECT_EQ(pty.read_all_written(slave), expected);
}

TEST(Terminal, ResumeDoesNothingWhenTheTerminalWasNeverTakenOver) {
  PtyPair pty;
  const int slave = pty.take_slave();
  Terminal terminal(slave);
  terminal.resume();
  EXPECT_NE(modes_of(slave).c_lflag & ICANON, 0u);
  EXPECT_EQ(pty.read_all_written(slave), "");
}

TEST(Terminal, TakeOverOfSomethingThatIsNoTerminalFailsAtStartUp) {
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  Terminal terminal(pipe_fds[1]);
  EXPECT_THROW(terminal.take_over(), StartupFailure);
  char byte;
  // The write end is still open in the Terminal, so a blocking read of the empty pipe would hang;
  // this way it returns -1.
  fcntl(pipe_fds[0], F_SETFL, O_NONBLOCK);
  EXPECT_EQ(::read(pipe_fds[0], &byte, 1), -1);  // nothing written
  close(pipe_fds[0]);
}

TEST(Terminal, WritingToAHungUpTerminalEndsTheRunWithCode129) {
  PtyPair pty;
  Terminal terminal(pty.take_slave());
  pty.close_master();
  try {
    terminal.write_all("x");
    FAIL() << "no ProgramEnd";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), 129);
    // The hang-up was noticed by a failed write and not by a signal, so no signal number is
    // carried even though the code is 129.
    EXPECT_EQ(end.signal_number(), 0);
  }
}

TEST(Terminal, WriteAllDeliversALargeBatchWhole) {
  PtyPair pty;
  Terminal terminal(pty.take_slave());
  fcntl(terminal.fd(), F_SETFL, O_NONBLOCK);  // as the keyboard may leave the shared descriptor
  // More than a pseudo-terminal buffers, so on a non-blocking descriptor write_all() meets a full
  // buffer and has to carry on once there is room.
  const std::string batch(100000, 'z');
  std::string seen;
  // The reader has to run alongside the write; with nobody emptying the master, the batch could
  // not get through.
  std::thread reader([&] { seen = pty.read("", batch.size()); });
  terminal.write_all(batch);
  reader.join();
  EXPECT_EQ(seen.size(), batch.size());
}

TEST(Terminal, OnceTheRunIsEndingAWriteTheTerminalDoesNotTakeIsGivenUp) {
  PtyPair pty;
  Terminal terminal(pty.take_slave());
  terminal.take_over();
  // Empties earlier output before the flow is stopped.
  pty.read_all_written(terminal.fd());
  ASSERT_EQ(tcflow(terminal.fd(), TCOOFF), 0);  // as if the terminal's user pressed Ctrl+S
  // From here on, output that the terminal does not take is abandoned with an exception and not
  // waited for.
  terminal.begin_ending();
  EXPECT_THROW(terminal.write_all("x"), OutputAbandoned);
  terminal.restore();
  EXPECT_NE(modes_of(terminal.fd()).c_lflag & ICANON, 0u) << "the modes are back all the same";
  tcflow(terminal.fd(), TCOON);
}

TEST(Terminal, RestoreAfterAnEndBySignalLeavesTheCursorOnAFreshLineBelowThePicture) {
  PtyPair pty;
  const int slave = pty.take_slave();
  Terminal terminal(slave);
  terminal.take_over();
  // Row 25 is the bottom row, so the line feed sent after moving there scrolls and gives a fresh
  // line.
  terminal.set_exit_below_picture();
  terminal.restore_from_signal();
  // The line feed reaches the far end as CR LF: a fresh terminal's output translation.
  EXPECT_EQ(pty.read_all_written(slave), kTakeOver + kReset + "\x1b[25;1H\r\n");
}

TEST(Terminal, SizeComesFromTheTerminalAndIsZeroWhenUnknown) {
  PtyPair pty;
  Terminal terminal(pty.take_slave());
  winsize ws{};
  ws.ws_row = 30;
  ws.ws_col = 100;
  // Set after the Terminal was built, so size() cannot rely on a value stored at construction.
  ioctl(pty.master(), TIOCSWINSZ, &ws);
  EXPECT_EQ(terminal.size().rows, 30);
  EXPECT_EQ(terminal.size().cols, 100);
  int pipe_fds[2];
  ASSERT_EQ(pipe(pipe_fds), 0);
  close(pipe_fds[0]);
  // A pipe has no window size, hence zero. The temporary Terminal closes the write end.
  EXPECT_EQ(Terminal(pipe_fds[1]).size().rows, 0);
}

}  // namespace
}  // namespace zorb::host
