/*
 * Drives StdinKeys with a pipe as the input and, in some tests, a pseudo-terminal beside it. Bytes
 * sent down the pipe come back as keys, while bytes typed on the terminal are dropped or, while
 * the run is held, can end it. A run's end arrives as a ProgramEnd exception, whose code the tests
 * compare.
 */
#include "linux/system/stdin_keys.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <string>

#include "console/game_port.h"
#include "console/input_devices.h"
#include "console/program_end.h"
#include "support/manual_clock.h"

namespace zorb::host {
namespace {

class CountingRefresh final : public ScreenRefresh {
 public:
  void refresh() override { ++count; }
  int count = 0;
};

// Standard input redirected from a pipe the test writes.
class StdinKeysTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(pipe(pipe_), 0); }
  void TearDown() override {
    for (int fd : pipe_) {
      if (fd >= 0) close(fd);
    }
  }
  void send(const std::string& bytes) {
    ASSERT_EQ(write(pipe_[1], bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // Closing the only write end is what gives the reader its end of input; the -1 keeps TearDown()
  // from closing the descriptor again.
  void end_input() {
    close(pipe_[1]);
    pipe_[1] = -1;
  }
  int input() const { return pipe_[0]; }

  int pipe_[2] = {-1, -1};
};

// The next key of the input: one byte.
std::string next_key(KeySource& keys) {
  std::vector<KeyEvent> events;
  keys.take_events(events);
  EXPECT_EQ(events.size(), 1u);
  return events.empty() ? std::string() : events.front().text;
}

// Gives -1 when the read returns a key instead of ending the run, so a missing ProgramEnd can't
// pass for code 0.
int exit_code_of_read(KeySource& keys) {
  try {
    next_key(keys);
  } catch (const ProgramEnd& end) {
    return end.code();
  }
  return -1;
}

TEST_F(StdinKeysTest, EachByteIsOneKeyAndTheEndOfInputEndsTheRunWithZero) {
  StdinKeys keys(input());
  testing::ManualClock clock;
  GamePort port;
  CountingRefresh refresh;
  InputDevices input_devices(keys, port, clock, refresh, true);
  // The bytes of an up-arrow sequence followed by "e": they must come out as four separate keys,
  // not joined into one.
  send("\x1b[Ae");
  end_input();
  EXPECT_EQ(input_devices.read_key(), "\x1b");
  EXPECT_EQ(input_devices.read_key(), "[");
  EXPECT_EQ(input_devices.read_key(), "A");
  EXPECT_EQ(input_devices.read_key(), "e");
  EXPECT_EQ(refresh.count, 4);
  EXPECT_EQ(exit_code_of_read(keys), 0);
}

TEST_F(StdinKeysTest, ReadsOneByteAtATime) {
  StdinKeys keys(input());
  send("xy");
  EXPECT_EQ(next_key(keys), "x");
  EXPECT_EQ(next_key(keys), "y");
}

// A raw pseudo-terminal as the controlling terminal, typed on through its master.
struct RawPty {
  RawPty() {
    openpty(&master, &slave, nullptr, nullptr, nullptr);
    termios modes{};
    tcgetattr(slave, &modes);
    cfmakeraw(&modes);
    // With VMIN and VTIME both 0, a read of the terminal returns at once even when nothing has
    // been typed.
    modes.c_cc[VMIN] = 0;
    modes.c_cc[VTIME] = 0;
    tcsetattr(slave, TCSANOW, &modes);
  }
  ~RawPty() {
    close(slave);
    if (master >= 0) close(master);
  }
  bool slave_readable(int timeout_ms) {
    pollfd ready{slave, POLLIN, 0};
    return poll(&ready, 1, timeout_ms) > 0 && (ready.revents & POLLIN) != 0;
  }
  int master = -1;
  int slave = -1;
};

TEST_F(StdinKeysTest, BytesTypedOnTheTerminalAreReadAndDropped) {
  RawPty tty;
  StdinKeys keys(input(), tty.slave);
  ASSERT_EQ(write(tty.master, "zzz", 3), 3);
  // Waits until the typed bytes have reached the slave side, so that the read of "k" finds them
  // there to drop.
  ASSERT_TRUE(tty.slave_readable(5000));
  send("k");
  EXPECT_EQ(next_key(keys), "k");
  EXPECT_FALSE(tty.slave_readable(0)) << "typed bytes left for the shell";
}

TEST_F(StdinKeysTest, WhileHeldTheInputIsReadAheadForTheGameAndItsEndEndsTheRun) {
  StdinKeys keys(input());
  send("ab");
  // Reads "ab" ahead while the pipe is still open; the second call then meets the end and throws,
  // yet both bytes remain as keys for later.
  keys.take_in_while_held();
  end_input();
  int code = -1;
  try {
    keys.take_in_while_held();
  } catch (const ProgramEnd& end) {
    code = end.code();
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(next_key(keys), "a");
  EXPECT_EQ(next_key(keys), "b");
}

TEST_F(StdinKeysTest, WhileHeldCtrlCEscOrETypedAtTheTerminalEndsTheRun) {
  for (const std::string typed : {"\x03", "\x1b", "E", "e"}) {
    RawPty tty;
    StdinKeys keys(input(), tty.slave);
    ASSERT_EQ(write(tty.master, typed.data(), typed.size()), 1);
    ASSERT_TRUE(tty.slave_readable(5000));
    int code = -1;
    try {
      keys.take_in_while_held();
    } catch (const ProgramEnd& end) {
      code = end.code();
    }
    EXPECT_EQ(code, 0) << static_cast<int>(typed[0]);
  }
}

// The pipe stays open and empty, so only the closed master can end the read; 129 is 128 plus
// SIGHUP's number, 1.
TEST_F(StdinKeysTest, TerminalThatHangsUpEndsTheRunWith129WhileTheInputIsIdle) {
  RawPty tty;
  StdinKeys keys(input(), tty.slave);
  close(tty.master);
  tty.master = -1;
  EXPECT_EQ(exit_code_of_read(keys), 129) << "no byte of the input came";
}

TEST_F(StdinKeysTest, AReadErrorIsNoEndOfInputButEndsTheRunWithOneAndItsError) {
  // A directory opens for reading, but read() on it fails with EISDIR, which gives a real read
  // error without any special device.
  const int directory = open(::testing::TempDir().c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(directory, 0);
  StdinKeys keys(directory);
  try {
    next_key(keys);
    ADD_FAILURE() << "the read returned";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), 1);
    EXPECT_EQ(end.input_error_number(), EISDIR);
  }
  close(directory);
}

}  // namespace
}  // namespace zorb::host
