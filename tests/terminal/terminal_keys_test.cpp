/*
 * Drives the keyboard side of a terminal over a real pseudo-terminal: bytes written to the master
 * arrive at the slave, TerminalKeys decodes them, and InputDevices hands them on as key strings,
 * stick positions or button states. The terminal's answers to questions travel in the same byte
 * stream as typed keys, so several tests check that an answer is taken out and never shows up as a
 * key. Typing has to be followed by a wait, because a read straight after the write could find
 * nothing yet. The tests of the display's hold use a manual clock, so that the escape timeout
 * passes without sleeping.
 */
#include "terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <unistd.h>

#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "console/game_port.h"
#include "console/input_devices.h"
#include "console/program_end.h"
#include "linux/system/monotonic_clock.h"
#include "support/manual_clock.h"
#include "support/param_names.h"
#include "vt/key_decoder.h"

namespace zorb::host {
namespace {

class NoRefresh final : public ScreenRefresh {
 public:
  void refresh() override {}
};

// A terminal taken over on a pseudo-terminal; the test plays the person's terminal on the master.
class TerminalKeysTest : public ::testing::Test {
 protected:
  void SetUp() override {
    int slave = -1;
    ASSERT_EQ(openpty(&master_, &slave, nullptr, nullptr, nullptr), 0);
    // The Terminal owns the slave from here and closes it; the fixture closes only the master.
    terminal_ = std::make_unique<Terminal>(slave);
    terminal_->take_over();
  }
  void TearDown() override {
    // The terminal goes first, so that whatever its destructor does to the slave still has an open
    // far end.
    terminal_.reset();
    // A test that hangs the terminal up sets master_ to -1, which keeps the descriptor from being
    // closed twice.
    if (master_ >= 0) close(master_);
  }

  void type(const std::string& bytes) {
    ASSERT_EQ(write(master_, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  }
  // What the program wrote to the terminal so far (a marker written last shows the end).
  std::string written() {
    // The marker goes out through the terminal itself, so everything written earlier comes before
    // it. Reading also empties the master: a second call returns only what was written since the
    // first.
    const std::string marker = "#end#";
    terminal_->write_all(marker);
    std::string out;
    char buffer[1024];
    while (!out.ends_with(marker)) {
      pollfd ready{master_, POLLIN, 0};
      // Five seconds without output end the loop, so a lost marker gives a failed comparison and
      // not a hang.
      if (poll(&ready, 1, 5000) <= 0) break;
      const ssize_t n = ::read(master_, buffer, sizeof buffer);
      if (n <= 0) break;
      out.append(buffer, static_cast<std::size_t>(n));
    }
    // The std::min keeps the unsigned subtraction from wrapping: with 3 bytes read it is 3 - 3 =
    // 0, an empty result.
    return out.substr(0, out.size() - std::min(out.size(), marker.size()));
  }
  // Bytes written to the master reach the slave a moment later.
  void await_bytes(TerminalKeys& keys) { keys.wait_readable(clock_.now_ns() + kNanosPerSecond); }

  int master_ = -1;
  std::unique_ptr<Terminal> terminal_;
  MonotonicClock clock_;
  GamePort port_;
  NoRefresh refresh_;
};

TEST_F(TerminalKeysTest, AsksForTheKeyboardProtocolThenDeviceAttributesAtStart) {
  // Discards what take_over() sent, so the next call shows only what constructing TerminalKeys
  // writes.
  written();
  TerminalKeys keys(*terminal_, clock_);
  // Order matters: the first sequence asks for the keyboard flags, the second for the device
  // attributes, which terminals commonly answer. If the second answer comes without the first, the
  // protocol is not there.
  EXPECT_EQ(written(), "\x1b[?u\x1b[c");
}

TEST_F(TerminalKeysTest, ReadGivesNothingAtOnceWhenNoKeyWaits) {
  TerminalKeys keys(*terminal_, clock_);
  std::vector<KeyEvent> events;
  keys.take_events(events);
  EXPECT_TRUE(events.empty());
  keys.wait_readable(clock_.now_ns() - 1);  // a passed deadline returns at once
}

// The gamepads' thread hands a press over while the game waits for a key, which it ends.
TEST_F(TerminalKeysTest, APadsPressThatStandsForAKeyEndsTheWaitForOneAsEnter) {
  TerminalKeys keys(*terminal_, clock_);
  PadKeyInbox inbox;
  keys.take_pad_keys_from(&inbox);
  InputDevices input(keys, port_, clock_, refresh_, true);
  // The press may land before wait_key() starts or while it is waiting; both must end the wait
  // with Enter.
  std::thread pad([&] { inbox.pad_key_pressed(); });
  EXPECT_EQ(input.wait_key(), "\r");
  pad.join();
  EXPECT_EQ(input.read_key(), "");
}

TEST_F(TerminalKeysTest, TypedKeysReachReadKeyDecoded) {
  TerminalKeys keys(*terminal_, clock_);
  InputDevices input(keys, port_, clock_, refresh_, true);
  type("a\x1b[D");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), "a");
  // The length is given because a string built from the bare literal would stop at the leading NUL
  // and be empty. A NUL followed by K is the two-byte code for the left arrow.
  EXPECT_EQ(input.read_key(), std::string("\0K", 2));
}

TEST_F(TerminalKeysTest, KittyAnswerPushesTheFlagsOnceAndTheRestorePopsThem) {
  TerminalKeys keys(*terminal_, clock_);
  InputDevices input(keys, port_, clock_, refresh_, true);
  written();
  EXPECT_FALSE(keys.releases_reported());
  // Two flags answers arrive before the device attributes, yet the expected output below holds a
  // single push.
  type("\x1b[?0u\x1b[?0u\x1b[?62;22c");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), "") << "the answers are no keys";
  // Flags value 3 is 1 (tell ambiguous keys apart) plus 2 (report repeats and releases).
  EXPECT_EQ(written(), "\x1b[>3u");
  EXPECT_TRUE(keys.releases_reported());
  terminal_->restore();
  char buffer[256];
  const ssize_t n = ::read(master_, buffer, sizeof buffer);
  ASSERT_GT(n, 0);
  // Position 0 means that the pop comes ahead of everything else the restore writes.
  EXPECT_EQ(std::string(buffer, static_cast<std::size_t>(n)).find("\x1b[<u"), 0u);
}

TEST_F(TerminalKeysTest, DeviceAttributesAloneMeanNoProtocol) {
  TerminalKeys keys(*terminal_, clock_);
  InputDevices input(keys, port_, clock_, refresh_, true);
  written();
  type("\x1b[?62;22c");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), "");
  EXPECT_EQ(written(), "");
}

TEST_F(TerminalKeysTest, WithTheProtocolOnAHeldArrowSteersTillItsRelease) {
  TerminalKeys keys(*terminal_, clock_);
  InputDevices input(keys, port_, clock_, refresh_, true);
  type("\x1b[?0u\x1b[?62c\x1b[D");
  await_bytes(keys);
  // Nothing says the arrow was let go, so reading the axis repeatedly must not bring the stick
  // back to rest.
  for (int reading = 0; reading < 6; ++reading) {
    EXPECT_EQ(input.joystick_axis(0), KeyboardStick::kFullLeft) << reading;
  }
  // In 1;1:3 the second 1 means no modifier and the 3 after the colon marks a release; D is the
  // left arrow.
  type("\x1b[1;1:3D");
  await_bytes(keys);
  EXPECT_EQ(input.joystick_axis(0), KeyboardStick::kRest);
}

TEST_F(TerminalKeysTest, ALoneEscIsTheEscKeyOnceNothingHasFollowedItForItsTimeout) {
  TerminalKeys keys(*terminal_, clock_);
  InputDevices input(keys, port_, clock_, refresh_, true);
  type("\x1b");
  // Noted before wait_key() takes the byte in, so the measured span cannot come out shorter than
  // the timeout. Esc cannot be reported at once because the same byte also begins sequences such
  // as the arrow keys.
  const std::int64_t typed = clock_.now_ns();
  EXPECT_EQ(input.wait_key(), "\x1b");
  EXPECT_GE(clock_.now_ns() - typed, KeyDecoder::kEscapeTimeoutNs) << "not before its time";
}

TEST_F(TerminalKeysTest, TheEndingWaitsForTheAnswerStillOnItsWayAndDropsKeysMeanwhile) {
  TerminalKeys keys(*terminal_, clock_);
  type("x\x1b[?62;22c");
  // The limit is a point in time on the clock, not a duration, as with wait_readable().
  keys.finish(clock_.now_ns() + 5 * kNanosPerSecond);
  EXPECT_FALSE(keys.releases_reported());
  std::vector<KeyEvent> events;
  keys.take_events(events);
  EXPECT_TRUE(events.empty()) << "the answer and the key before it were taken in";
}

// The answer to the display's question where a glyph left the cursor goes to whoever asked; it
// is no key.
TEST_F(TerminalKeysTest, ACursorPositionReplyGoesToWhoAskedAndIsNoKey) {
  // Declared before the keys because the callback writes to it by reference, so it must outlive
  // them.
  std::pair<int, int> reported{0, 0};
  TerminalKeys keys(*terminal_, clock_, nullptr, [&](int row, int column) {
    reported = {row, column};
  });
  InputDevices input(keys, port_, clock_, refresh_, true);
  // The question mark sets this reply apart from a function key with a modifier, so it is
  // recognised although note_cursor_question() was not called.
  type("\x1b[?1;2R");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), "");
  EXPECT_EQ(reported, (std::pair<int, int>{1, 2}));
}

// With the protocol a character key's press and repeats are its text, its release is reported.
TEST_F(TerminalKeysTest, WithTheProtocolAHeldOneIsAHeldButtonAndItsRepeatsAreRepeats) {
  TerminalKeys keys(*terminal_, clock_);
  InputDevices input(keys, port_, clock_, refresh_, true);
  input.joystick_button(0);
  // Traced: the first space is a press, the second a repeat that is dropped while the first still
  // waits. Code 32 with event 3 releases the space bar, so the third space is a new press. Of the
  // four 1s, one is a press and three are repeats, and no release follows, which leaves button 1
  // held.
  type("\x1b[?0u\x1b[?62c  \x1b[32;1:3u 1111");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), " ");
  EXPECT_EQ(input.read_key(), " ") << "pressed again after its release";
  EXPECT_EQ(input.read_key(), "1") << "the rest are repeats of the key waiting";
  EXPECT_EQ(input.read_key(), "");
  EXPECT_EQ(input.joystick_button(1), -1) << "held";
  // Code 49 is the character 1, here with the release event.
  type("\x1b[49;1:3u");
  await_bytes(keys);
  EXPECT_EQ(input.joystick_button(1), 0) << "let go";
}

TEST_F(TerminalKeysTest, APlainCursorPositionIsTheAnswerWhileOneIsOwedAndShiftF3Otherwise) {
  std::pair<int, int> reported{0, 0};
  TerminalKeys keys(*terminal_, clock_, nullptr, [&](int row, int column) {
    reported = {row, column};
  });
  InputDevices input(keys, port_, clock_, refresh_, true);
  // These bytes have two readings: F3 with modifier 2, which is Shift, or a cursor at row 1,
  // column 2. Only an outstanding question decides, so whoever asks must call
  // note_cursor_question().
  type("\x1b[1;2R");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), std::string("\0V", 2)) << "Shift+F3: nothing was asked";
  keys.note_cursor_question();
  type("\x1b[1;2R");
  await_bytes(keys);
  EXPECT_EQ(input.read_key(), "");
  EXPECT_EQ(reported, (std::pair<int, int>{1, 2}));
}

// Keys typed while the display holds the run (the terminal too small): some ask to leave. The
// bytes are taken in on a clock of the test's own, which passes the escape timeout at once.
struct HeldCase {
  const char* name;
  std::string typed;
};

// GoogleTest calls this to show the parameter, so failure messages carry the name and not raw
// control bytes.
void PrintTo(const HeldCase& c, std::ostream* os) {
  *os << c.name;
}

class TerminalKeysHeld : public TerminalKeysTest, public ::testing::WithParamInterface<HeldCase> {
 protected:
  void SetUp() override {
    // The base must run first: it creates the terminal that the keys are built on. That is also
    // why keys_ and input_ are optionals, filled in here.
    TerminalKeysTest::SetUp();
    keys_.emplace(*terminal_, held_clock_);
    input_.emplace(*keys_, port_, held_clock_, refresh_, true);
  }
  void await_held_bytes() { keys_->wait_readable(held_clock_.now_ns() + kNanosPerSecond); }
  // What the display's hold does, with the bytes typed before it in and the escape timeout past.
  void take_in_while_held() {
    await_held_bytes();
    // Takes the bytes in before the clock moves, so a lone Esc starts its timeout now. If it were
    // first read after the advance, its timeout would only be starting and the hold would not yet
    // see it as a key.
    keys_->take_in_arrived();
    held_clock_.advance(KeyDecoder::kEscapeTimeoutNs);
    keys_->take_in_while_held();
  }

  // Members are destroyed in reverse order, so input_ goes before keys_, and both go before the
  // clock they were built with.
  testing::ManualClock held_clock_;
  std::optional<TerminalKeys> keys_;
  std::optional<InputDevices> input_;
};

TEST_P(TerminalKeysHeld, CtrlCEscAndEEndTheRunWithZeroAndKeysBeforeThemStayQueued) {
  type("x" + GetParam().typed);
  // Stays -1 if no ProgramEnd is thrown, which fails the check for 0.
  int code = -1;
  try {
    take_in_while_held();
  } catch (const ProgramEnd& end) {
    code = end.code();
  }
  EXPECT_EQ(code, 0);
  EXPECT_EQ(input_->read_key(), "x");
  EXPECT_EQ(input_->read_key(), "") << "the key that asked to leave is no key";
}

// Raw mode turns off the terminal's own signal keys, so Ctrl+C arrives as the byte 3 like other
// input.
INSTANTIATE_TEST_SUITE_P(LeaveKeys, TerminalKeysHeld,
                         ::testing::Values(HeldCase{"CtrlC", "\x03"}, HeldCase{"Esc", "\x1b"},
                                           HeldCase{"UpperE", "E"}, HeldCase{"LowerE", "e"}),
                         zorb::testing::ByName());

// This runs without a parameter although the fixture can take one, so GetParam() must not be
// called here.
TEST_F(TerminalKeysHeld, OtherKeysTypedDuringTheHoldWaitForTheGame) {
  type(" a\x1b[D");
  take_in_while_held();
  for (const std::string key : {" ", "a"}) EXPECT_EQ(input_->read_key(), key);
  EXPECT_EQ(input_->read_key(), std::string("\0K", 2));
  type("e");
  await_held_bytes();
  EXPECT_EQ(input_->read_key(), "e") << "after the hold, E is a key again";
}

TEST_F(TerminalKeysTest, TerminalGoneEndsTheRunWithExitCode129) {
  TerminalKeys keys(*terminal_, clock_);
  // Closing the master hangs the slave up, as when a terminal window is closed.
  close(master_);
  master_ = -1;
  std::vector<KeyEvent> events;
  try {
    keys.take_events(events);
    FAIL() << "a hung-up terminal must end the run";
  } catch (const ProgramEnd& end) {
    // 129 is the usual 128 plus the number of SIGHUP, 1.
    EXPECT_EQ(end.code(), 129);
  }
}

}  // namespace
}  // namespace zorb::host
