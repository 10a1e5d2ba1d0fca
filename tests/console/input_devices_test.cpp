/*
 * Runs InputDevices as the game would call it, on a fake key source, fake pads that feed a real
 * GamePort, and a clock that moves only when a test or a sleep moves it. A Rig holds one set of
 * these. The key queue and the joystick are fed by the same key events, so an arrow or a 1 is both
 * typed and played, and many tests look at both sides. State carries over between calls: button
 * sampling begins at the first joystick call, which is why several tests make one whose result
 * they ignore.
 */
#include "console/input_devices.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <string>
#include <tuple>

#include "console/program_end.h"
#include "console/stick_scale.h"
#include "support/fake_key_source.h"
#include "support/fake_pads.h"
#include "support/manual_clock.h"
#include "support/param_names.h"

namespace zorb {
namespace {

using testing::FakeKeySource;
using testing::FakePads;

constexpr std::int64_t kMs = kNanosPerMilli;
constexpr std::int64_t kTickNs = 54'925'402;  // just past one clock tick

// Counts the refreshes, so a test can compare them with the number of waits.
class Refreshes final : public ScreenRefresh {
 public:
  void refresh() override { ++count; }
  int count = 0;
};

struct Rig {
  explicit Rig(FakeKeySource::Mode mode = FakeKeySource::Mode::kKeyboard)
      : keys(mode), input(keys, port, clock, refresh, true) {}
  testing::ManualClock clock;
  FakeKeySource keys;
  GamePort port;
  FakePads pads{port};
  Refreshes refresh;
  // Declared last because it is built from the members above, and C++ initialises members in the
  // order of their declaration.
  InputDevices input;
};

// The length is given because the text begins with a NUL: built from the literal alone, the string
// would be empty.
const std::string kLeftKey("\0K", 2);
const std::string kRightKey("\0M", 2);
const std::string kLeft = "\x1b[D";  // the bytes a terminal sends for it, as redirected input

TEST(InputDevicesKeys, TwoKeysTypedBetweenPollsComeOneByOne) {
  Rig rig;
  rig.keys.type("ab");
  EXPECT_EQ(rig.input.read_key(), "a");
  EXPECT_EQ(rig.input.read_key(), "b");
  EXPECT_EQ(rig.input.read_key(), "");
  EXPECT_EQ(rig.keys.waits, 0) << "read_key never waits";
}

TEST(InputDevicesKeys, ArrowIsTwoCharactersStartingWithNul) {
  Rig rig;
  rig.keys.press(kLeftKey, Arrow::kLeft);
  const std::string key = rig.input.read_key();
  EXPECT_EQ(key, std::string("\0K", 2));
  EXPECT_NE(key, " ");
  EXPECT_NE(key, "e");
}

TEST(InputDevicesKeys, CtrlBreakIsNulNulAndTheRunGoesOn) {
  Rig rig;
  rig.keys.press(std::string(2, '\0'));
  rig.keys.type("e");
  EXPECT_EQ(rig.input.read_key(), std::string(2, '\0'));
  EXPECT_EQ(rig.input.read_key(), "e");
}

TEST(InputDevicesKeys, CtrlCIsTheKeyWithCodeThree) {
  Rig rig;
  rig.keys.type("\x03");
  EXPECT_EQ(rig.input.read_key(), "\x03");
  EXPECT_EQ(rig.input.read_key(), "") << "a key, not an end of the run";
}

TEST(InputDevicesKeys, FullKeyboardBufferOfFifteenKeysDropsFurtherKeys) {
  Rig rig;
  rig.keys.type("abcdefghijklmnopqrstuvwxyz");
  std::string keys;
  // The first read takes in all 26 letters at once, so the queue fills at "o" and the eleven from
  // "p" on are lost. The loop stops at the first empty key.
  for (std::string key; !(key = rig.input.read_key()).empty();) keys += key;
  EXPECT_EQ(keys, "abcdefghijklmno");
  EXPECT_EQ(InputDevices::kKeyBufferSize, 15u);
}

// The whole queue counts, not just its last key. The three spaces become one, the repeated arrow
// is dropped, and the space typed after the arrow is dropped too because the first space is still
// unread. What is left is space, right, "e".
TEST(InputDevicesKeys, AKeyStillWaitingUnreadIsNotQueuedAgain) {
  Rig rig;
  rig.keys.type("   ");
  rig.keys.press(kRightKey, Arrow::kRight);
  rig.keys.press(kRightKey, Arrow::kRight, KeyAction::kRepeat);
  rig.keys.type(" e");
  EXPECT_EQ(rig.input.read_key(), " ");
  EXPECT_EQ(rig.input.read_key(), std::string("\0M", 2));
  EXPECT_EQ(rig.input.read_key(), "e");
  EXPECT_EQ(rig.input.read_key(), "");
  rig.keys.type(" ");
  EXPECT_EQ(rig.input.read_key(), " ") << "once read, the key is queued again";
}

TEST(InputDevicesKeys, DiscardForgetsTheKeysTypedAhead) {
  Rig rig;
  rig.keys.type("abc");
  // The keys are still with the source at this point, so emptying the queue alone would let them
  // turn up at the next read.
  rig.input.discard_pending_keys();
  EXPECT_EQ(rig.input.read_key(), "");
}

TEST(InputDevicesWait, WaitsWithThePictureUpToDateUntilAKeyComes) {
  Rig rig;
  rig.keys.reports_releases = true;
  // A release is no key, and a wake-up may bring nothing at all.
  rig.keys.on_wait = [&](std::int64_t deadline) {
    EXPECT_EQ(deadline, kNoDeadline);
    // The count of waits already includes the one going on, so equal numbers mean one refresh
    // ahead of each wait. The first wait brings a release, the second nothing and the third the
    // key.
    EXPECT_EQ(rig.refresh.count, rig.keys.waits) << "refreshed before every wait";
    if (rig.keys.waits == 1) rig.keys.release(Arrow::kLeft);
    if (rig.keys.waits == 3) rig.keys.type("x");
  };
  EXPECT_EQ(rig.input.wait_key(), "x");
  EXPECT_EQ(rig.keys.waits, 3);
}

// The wait that paces play: a key pressed or let go ends it, a repeat or a wake-up that brings
// nothing does not, and the deadline ends it in any case.
TEST(InputDevicesWait, AnInputWaitEndsAtAPressOrAReleaseButNotAtARepeat) {
  for (const KeyAction ending : {KeyAction::kPress, KeyAction::kRelease}) {
    Rig rig;
    rig.keys.reports_releases = true;
    // Each wake-up costs 5 ms: nothing at 5 ms, a repeat at 10 ms, and the press or release at 15
    // ms, which ends the wait long before its deadline of 125 ms. The deadline handed over is a
    // fixed point in time and not a remaining length, so it is the same at every wait.
    rig.keys.on_wait = [&](std::int64_t deadline) {
      EXPECT_EQ(deadline, 125 * kMs);
      rig.clock.advance(5 * kMs);
      if (rig.keys.waits == 2) rig.keys.press(kRightKey, Arrow::kRight, KeyAction::kRepeat);
      // The key types no characters, so it is the arrow going down or up that ends the wait.
      if (rig.keys.waits == 3) rig.keys.press("", Arrow::kRight, ending);
    };
    rig.input.wait_for_input_until(rig.clock, 125 * kMs);
    EXPECT_EQ(rig.keys.waits, 3);
    EXPECT_EQ(rig.clock.now_ns(), 15 * kMs);
  }
}

TEST(InputDevicesWait, AKeyLetGoAfterTheLastLookAtTheControlsEndsTheInputWaitAtOnce) {
  Rig rig;
  rig.keys.reports_releases = true;
  rig.keys.press(kLeftKey, Arrow::kLeft);
  // This look takes in the press, which leaves the release as the only thing the wait has not seen
  // answered.
  rig.input.joystick_axis(0);
  rig.keys.release(Arrow::kLeft);  // while the frame went on, before its wait
  // A wait that does block wakes at 200 ms, past the deadline, and so ends after one round.
  rig.keys.on_wait = [&](std::int64_t) { rig.clock.advance(200 * kMs); };
  rig.input.wait_for_input_until(rig.clock, 125 * kMs);
  EXPECT_EQ(rig.keys.waits, 0);
  EXPECT_EQ(rig.clock.now_ns(), 0);
  rig.input.read_key();
  rig.input.wait_for_input_until(rig.clock, 125 * kMs);
  EXPECT_EQ(rig.keys.waits, 1) << "answered by the look at the keys: the wait goes on";
}

TEST(InputDevicesWait, AnInputWaitLastsToItsDeadlineWhereRepeatsLookLikePresses) {
  // Where releases are not reported, a held key's repeats cannot be told from new presses. If a
  // key ended the wait, holding one down would make the game run faster, so "ab" must not shorten
  // it.
  for (const auto mode : {FakeKeySource::Mode::kKeyboard, FakeKeySource::Mode::kRedirected}) {
    Rig rig(mode);
    rig.keys.type("ab");
    rig.input.wait_for_input_until(rig.clock, 125 * kMs);
    EXPECT_EQ(rig.clock.now_ns(), 125 * kMs);
    EXPECT_EQ(rig.keys.waits, 0) << "the clock's sleep, not a wait for keys";
  }
}

TEST(InputDevicesRedirected, EveryByteIsOneKeyAndTheEndOfInputEndsTheRun) {
  Rig rig(FakeKeySource::Mode::kRedirected);
  rig.keys.type(kLeft);
  EXPECT_EQ(rig.input.read_key(), "\x1b");
  EXPECT_EQ(rig.input.read_key(), "[");
  EXPECT_EQ(rig.input.wait_key(), "D");
  EXPECT_EQ(rig.refresh.count, 3) << "refreshed before every read that may wait";
  // Caught by hand, since the exit code has to be looked at too: the end of the input is an
  // orderly end with code 0.
  try {
    rig.input.read_key();
    FAIL() << "the end of input must end the run";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), 0);
  }
}

TEST(InputDevicesRedirected, NoKeyboardJoystickSoAMissingJoystickReadsZero) {
  Rig rig(FakeKeySource::Mode::kRedirected);
  rig.keys.type("1" + kLeft);
  // Four reads use up exactly the "1" and the three bytes of the arrow; a fifth would meet the end
  // of the input and throw. From a keyboard these keys would have pressed a button and moved the
  // stick.
  for (int i = 0; i < 4; ++i) rig.input.read_key();
  rig.clock.advance(kTickNs);
  EXPECT_EQ(rig.input.joystick_axis(0), 0);
  EXPECT_EQ(rig.input.joystick_axis(0), 0);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  EXPECT_EQ(rig.input.joystick_button(4), 0);
}

// Once reported, an axis stays reported: an unplugged pad reads centred.
TEST(InputDevicesAxes, AxisNotReportedKeepsItsLastValue) {
  Rig rig;
  // The keyboard stands in for axis 0 alone, so without a pad this axis still has its first value.
  EXPECT_EQ(rig.input.joystick_axis(1), 0);
  rig.pads.move(FakePads::kA, JoystickControl::kStickY, kStickRawHigh);
  EXPECT_EQ(rig.input.joystick_axis(1), kStickFullHigh);
  EXPECT_EQ(rig.input.joystick_axis(2), 0) << "joystick B never reported";
  EXPECT_EQ(rig.input.joystick_axis(3), 0);
  rig.pads.unplug(FakePads::kA);
  EXPECT_EQ(rig.input.joystick_axis(1), kStickRest);
}

TEST(InputDevicesAxes, KeyboardStickRestsInTheCentreWithNoGamepad) {
  Rig rig;
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kRest);
  rig.keys.press(kLeftKey, Arrow::kLeft);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kFullLeft);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kFullLeft);
  // Without releases a lone press deflects the stick for two looks and then lets go. The clock has
  // not moved, so it is the number of looks that ends it.
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kRest);
  EXPECT_EQ(rig.input.read_key(), std::string("\0K", 2)) << "the arrow is still a key";
}

TEST(InputDevicesAxes, HeldArrowOverridesTheGamepadWhichStandsOtherwise) {
  Rig rig;
  const int part_left = stick_to_port_scale(-20000);
  rig.pads.move(FakePads::kA, JoystickControl::kStickX, -20000);
  EXPECT_EQ(rig.input.joystick_axis(0), part_left);
  rig.keys.press(kRightKey, Arrow::kRight);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kFullRight);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kFullRight);
  // Once the arrow's two looks are used up, the axis falls back to the pad, which has stayed part
  // of the way left all along.
  EXPECT_EQ(rig.input.joystick_axis(0), part_left);
}

TEST(InputDevicesAxes, WithReleasesReportedAnArrowHoldsTheStickTillItsRelease) {
  Rig rig;
  rig.keys.reports_releases = true;
  rig.keys.press(kLeftKey, Arrow::kLeft);
  // Ten looks over 250 ms with no repeat: with releases reported, neither the number of looks nor
  // this much time ends the hold.
  for (int i = 0; i < 10; ++i) {
    rig.clock.advance(25 * kMs);
    EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kFullLeft);
  }
  rig.keys.release(Arrow::kLeft);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kRest);
}

TEST(InputDevicesAxes, LegacyHoldKeepsTheStickDeflectedBetweenRepeats) {
  Rig rig;
  rig.input.joystick_axis(0);
  for (int repeat = 0; repeat < 3; ++repeat) {
    rig.keys.press(kLeftKey, Arrow::kLeft);
    rig.input.joystick_axis(0);
    rig.clock.advance(30 * kMs);
  }
  // These extra looks would use up a lone press. The stick stays over because the presses came 30
  // ms apart and so count as a held key.
  rig.input.joystick_axis(0);
  rig.input.joystick_axis(0);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kFullLeft) << "within 1.5 intervals";
  // The last press was at 60 ms and the clock stood at 90 ms, 30 ms later and within 1.5 x 30 = 45
  // ms. Another 20 ms makes it 50 ms, so the hold is over.
  rig.clock.advance(20 * kMs);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kRest);
}

struct OutOfRange {
  bool axis;
  int n;
  // Where the error must say it was raised, which tells the axis check from the button check.
  std::uint16_t site;
};

class InputDevicesNumbers : public ::testing::TestWithParam<OutOfRange> {};

TEST_P(InputDevicesNumbers, OutOfRangeIsIllegalFunctionCall) {
  Rig rig;
  const OutOfRange c = GetParam();
  try {
    // One of the two calls is made for each case, chosen by the flag, and reaching FAIL() means
    // that it did not throw.
    if (c.axis) rig.input.joystick_axis(c.n);
    if (!c.axis) rig.input.joystick_button(c.n);
    FAIL() << "no error for " << c.n;
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kIllegalFunctionCall);
    EXPECT_EQ(error.site().module, site_module::kInput);
    EXPECT_EQ(error.site().offset, c.site);
  }
}

// The numbers just outside each range: axes run from 0 to 3 and button numbers from 0 to 7.
INSTANTIATE_TEST_SUITE_P(InputDevices, InputDevicesNumbers,
                         ::testing::Values(OutOfRange{true, 4, input_site::kAxisNumber.offset},
                                           OutOfRange{true, -1, input_site::kAxisNumber.offset},
                                           OutOfRange{false, 8, input_site::kButtonNumber.offset},
                                           OutOfRange{false, -1, input_site::kButtonNumber.offset}),
                         [](const auto& instance) {
                           return (instance.param.axis ? "Axis" : "Button") +
                                  testing::number_name(instance.param.n);
                         });

TEST(InputDevicesNumbers, EdgesOfTheRangesAreServed) {
  Rig rig;
  EXPECT_NO_THROW(rig.input.joystick_axis(0));
  EXPECT_NO_THROW(rig.input.joystick_axis(3));
  EXPECT_NO_THROW(rig.input.joystick_button(0));
  EXPECT_NO_THROW(rig.input.joystick_button(7));
}

TEST(InputDevicesButtons, HeldButtonIsReportedAgainOnlyAfterTheNextClockTick) {
  Rig rig;
  EXPECT_EQ(rig.input.joystick_button(0), 0);  // starts the sampling at 0
  rig.pads.hold(FakePads::kA, JoystickControl::kButton1);
  rig.clock.set(1 * kMs);
  EXPECT_EQ(rig.input.joystick_button(0), -1);  // the press
  rig.clock.set(25 * kMs);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  rig.clock.set(50 * kMs);
  EXPECT_EQ(rig.input.joystick_button(0), 0);  // two reads within the first tick
  // Ticks are counted from the first joystick call, here at 0, so the first ends at about 54.9 ms:
  // the looks at 25 and 50 ms were too early, and this one is just past it.
  rig.clock.set(kTickNs);
  EXPECT_EQ(rig.input.joystick_button(0), -1);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  rig.clock.set(2 * kTickNs);
  EXPECT_EQ(rig.input.joystick_button(0), -1);
  // Let go before the next look, so the third tick finds the button up and has nothing to latch.
  rig.pads.release(FakePads::kA, JoystickControl::kButton1);
  rig.clock.set(3 * kTickNs);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
}

TEST(InputDevicesButtons, PressBeforeTheFirstJoystickCallIsNeverLatched) {
  Rig rig;
  rig.pads.hold(FakePads::kA, JoystickControl::kButton2);
  rig.pads.release(FakePads::kA, JoystickControl::kButton2);
  // The key 2 also stands for this button, but it too is read before the sampling starts and so
  // leaves no latch.
  rig.keys.type("2");
  EXPECT_EQ(rig.input.read_key(), "2");
  rig.clock.advance(kTickNs / 2);
  EXPECT_EQ(rig.input.joystick_axis(0), KeyboardStick::kRest);
  EXPECT_EQ(rig.input.joystick_button(4), 0);
}

TEST(InputDevicesButtons, ButtonHeldSinceBeforeTheFirstCallLatchesAtTheFirstTick) {
  Rig rig;
  rig.pads.hold(FakePads::kA, JoystickControl::kButton1);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  rig.clock.set(kTickNs);
  EXPECT_EQ(rig.input.joystick_button(0), -1);
}

TEST(InputDevicesButtons, PressDuringAWaitIsReportedByTheNextLatchedRead) {
  Rig rig;
  rig.input.joystick_button(4);
  // The button goes down and up again within the wait, 10 ms apart, so no look ever finds it down
  // and only the latch can tell of the press.
  rig.keys.on_wait = [&](std::int64_t) {
    rig.clock.advance(300 * kMs);
    rig.pads.hold(FakePads::kA, JoystickControl::kButton2);
    rig.clock.advance(10 * kMs);
    rig.pads.release(FakePads::kA, JoystickControl::kButton2);
    rig.keys.type("x");
  };
  EXPECT_EQ(rig.input.wait_key(), "x");
  rig.clock.advance(5 * kTickNs);
  // Reading another button leaves this latch alone, and the five ticks gone by have not worn it
  // out.
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  EXPECT_EQ(rig.input.joystick_button(4), -1);
  EXPECT_EQ(rig.input.joystick_button(4), 0);
}

// Numbers go in pairs: 2 takes the latch of joystick B's first button and 3 tells whether that
// same button is down. Reading 3 any number of times leaves the latch for 2.
TEST(InputDevicesButtons, OddNumberReadsTheButtonNowAndLeavesTheLatch) {
  Rig rig;
  EXPECT_EQ(rig.input.joystick_button(3), 0);
  rig.pads.hold(FakePads::kB, JoystickControl::kButton1);
  EXPECT_EQ(rig.input.joystick_button(3), -1);
  EXPECT_EQ(rig.input.joystick_button(3), -1);
  EXPECT_EQ(rig.input.joystick_button(2), -1) << "the press is still latched";
  rig.pads.release(FakePads::kB, JoystickControl::kButton1);
  EXPECT_EQ(rig.input.joystick_button(3), 0);
}

TEST(InputDevicesButtons, KeysOneAndTwoPressButtonsOneAndTwoAndStillReachReadKey) {
  Rig rig;
  rig.input.joystick_button(0);
  rig.keys.type("12");
  // This read fetches both typed keys from the source: it gives their presses to the buttons and
  // leaves the keys in the queue for read_key().
  EXPECT_EQ(rig.input.joystick_button(0), -1);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  EXPECT_EQ(rig.input.joystick_button(4), -1);
  EXPECT_EQ(rig.input.read_key(), "1");
  EXPECT_EQ(rig.input.read_key(), "2");
}

TEST(InputDevicesButtons, ARepeatOfKeyOneIsTypedButPressesNoButton) {
  Rig rig;
  rig.keys.reports_releases = true;
  rig.input.joystick_button(0);
  rig.keys.press("1");
  EXPECT_EQ(rig.input.joystick_button(0), -1);
  rig.keys.press("1", Arrow::kNone, KeyAction::kRepeat);
  // No 2 was pressed before, yet its repeat is queued as a typed key. The repeat of 1 is not,
  // because the first 1 is still unread.
  rig.keys.press("2", Arrow::kNone, KeyAction::kRepeat);
  EXPECT_EQ(rig.input.joystick_button(0), 0);
  EXPECT_EQ(rig.input.joystick_button(4), 0);
  EXPECT_EQ(rig.input.read_key(), "1");
  EXPECT_EQ(rig.input.read_key(), "2") << "the repeats are typed keys";
}

// Latched reads of a button a frame apart (25 ms) for a second, held from the start.
int latched_in_a_second(Rig& rig, int n) {
  int fired = 0;
  // A second of 40 frames holds 18.2 ticks, and a frame is shorter than a tick, so no two ticks
  // fall into one look: a button held throughout gives at least 18.
  for (int frame = 0; frame < 40; ++frame) {
    rig.clock.advance(25 * kMs);
    if (rig.input.joystick_button(n) != 0) ++fired;
  }
  return fired;
}

// The keyboard's 1 and 2 stand in for joystick A's buttons: where the keyboard reports holds,
// holding the key is holding the button.
TEST(InputDevicesButtons, WithReleasesReportedAHeldKeyOneOrTwoHoldsItsButtonLikeAGamepads) {
  for (const auto& [key, button, n] : {std::tuple{"1", JoystickControl::kButton1, 0},
                                       std::tuple{"2", JoystickControl::kButton2, 4}}) {
    SCOPED_TRACE(key);
    Rig pad;
    // Starts the sampling before the button goes down; otherwise the press itself would not be
    // latched and the two counts could differ.
    pad.input.joystick_button(n);
    pad.pads.hold(FakePads::kA, button);
    const int by_pad = latched_in_a_second(pad, n);

    Rig keyboard;
    keyboard.keys.reports_releases = true;
    keyboard.input.joystick_button(n);
    keyboard.keys.press(key);
    EXPECT_EQ(latched_in_a_second(keyboard, n), by_pad);
    EXPECT_GE(by_pad, 18) << "once every clock tick";
    EXPECT_EQ(keyboard.input.joystick_button(n + 1), -1) << "down now";
    keyboard.keys.press(key, Arrow::kNone, KeyAction::kRelease);
    // Its result is not needed: this look takes in the release, so that the latch emptied next
    // cannot be set again.
    keyboard.input.joystick_button(n + 1);
    keyboard.input.joystick_button(n);  // a latch still set from the last tick
    EXPECT_EQ(latched_in_a_second(keyboard, n), 0);
    EXPECT_EQ(keyboard.input.joystick_button(n + 1), 0);
  }
}

// On a layout whose top row types no digits unshifted (AZERTY: & and é), the keys in the 1 and 2
// places still hold the buttons, and type what the layout gives.
TEST(InputDevicesButtons, TheKeysInTheOneAndTwoPlacesHoldTheButtonsWhateverTheyType) {
  for (const auto& [typed, place, n] : {std::tuple{"&", 1, 0}, std::tuple{"\x82", 2, 4}}) {
    SCOPED_TRACE(place);
    Rig rig;
    rig.keys.reports_releases = true;
    rig.input.joystick_button(n);
    KeyEvent key{typed};
    // The button comes from the key's place and not from its text, which is why "&" can hold the
    // first button.
    key.fire_button = static_cast<std::uint8_t>(place);
    rig.keys.press_event(key);
    EXPECT_GE(latched_in_a_second(rig, n), 18);
    EXPECT_EQ(rig.input.read_key(), typed);
    // The same event with only its action changed, so the release names the same place as the
    // press.
    key.action = KeyAction::kRelease;
    rig.keys.press_event(key);
    rig.input.joystick_button(n + 1);
    rig.input.joystick_button(n);
    EXPECT_EQ(latched_in_a_second(rig, n), 0) << "let go with its release";
  }
}

TEST(InputDevicesButtons, WithoutReleasesAKeyOneIsOnePressWhateverFollows) {
  Rig rig;
  rig.input.joystick_button(0);
  rig.keys.press("1");
  // Without releases there is no telling how long the key is held, so it gives its one press and
  // no tick latches it again.
  EXPECT_EQ(latched_in_a_second(rig, 0), 1);
}

// A hold whose release was lost (focus went elsewhere, or the key went up under another name)
// does not fire for ever: it ends once it has neither repeated nor ended for a while.
TEST(InputDevicesButtons, AKeyHoldThatGoesSilentIsLetGo) {
  Rig rig;
  rig.keys.reports_releases = true;
  rig.input.joystick_button(0);
  rig.keys.press("1");
  EXPECT_EQ(rig.input.joystick_button(0), -1);
  // One millisecond past the limit, with neither a repeat nor a release in between.
  rig.clock.advance(KeyboardStick::kSilentHoldLimitNs + kMs);
  // May still take a latch left from the hold, so its result is ignored; from here on nothing may
  // fire.
  rig.input.joystick_button(0);
  EXPECT_EQ(latched_in_a_second(rig, 0), 0);
}

TEST(InputDevicesKeys, WhereRepeatsAreToldFromPressesADoubleTapIsQueuedTwiceAndRepeatsAreNot) {
  Rig rig;
  rig.keys.reports_releases = true;
  rig.keys.press(" ");
  rig.keys.press(" ", Arrow::kNone, KeyAction::kRelease);
  // The first space is still unread, yet this one is queued as well, because the release between
  // them proves a second press. Where releases are not reported it would be dropped.
  rig.keys.press(" ");
  rig.keys.press(" ", Arrow::kNone, KeyAction::kRepeat);
  EXPECT_EQ(rig.input.read_key(), " ");
  EXPECT_EQ(rig.input.read_key(), " ");
  EXPECT_EQ(rig.input.read_key(), "") << "the repeat of a key still waiting";
}

}  // namespace
}  // namespace zorb
