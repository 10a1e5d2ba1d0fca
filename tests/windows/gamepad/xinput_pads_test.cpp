/*
 * Plugs made-up pads into a fake XInput, moves a manual clock by hand and checks what the polling
 * code then puts on a real game port. Most tests run without a thread: they attach the port, read
 * the joystick as the game would and call look themselves, so each look happens at a known time.
 * The read has to come first, because a look asks about no slot unless the game has read the
 * joystick lately. The last two tests go through start, nudge and stop instead, one without XInput
 * and one with the thread running.
 */
#include "windows/gamepad/xinput_pads.h"

#include <gtest/gtest.h>

#include <array>
#include <optional>

#include "console/game_port.h"
#include "support/manual_clock.h"

namespace zorb::windows {
namespace {

constexpr std::int64_t kMs = kNanosPerMilli;

// XInput's four slots as the tests plug pads into them, and how often each was asked about.
struct FakeXInput {
  // An empty optional is a slot with no pad in it.
  std::array<std::optional<XINPUT_GAMEPAD>, XInputPads::kSlots> pads{};
  std::array<int, XInputPads::kSlots> asked{};

  // The function keeps a pointer to this object, so the fake must stay in place and outlive the
  // pads that call it. It reads the slots at the time of the call, so a pad changed by a test
  // shows at the next look.
  XInputGetState call() {
    return [this](DWORD slot, XINPUT_STATE* state) -> DWORD {
      // Counted before the slot is checked, so that asking about an empty slot counts too.
      ++asked.at(slot);
      if (!pads.at(slot)) return ERROR_DEVICE_NOT_CONNECTED;
      *state = XINPUT_STATE{};
      state->Gamepad = *pads.at(slot);
      return ERROR_SUCCESS;
    };
  }
  int asked_in_all() const { return asked[0] + asked[1] + asked[2] + asked[3]; }
};

// The defaults are a pad at rest; a positive y is the stick pushed up.
XINPUT_GAMEPAD pad(WORD buttons = 0, SHORT x = 0, SHORT y = 0) {
  XINPUT_GAMEPAD state{};
  state.wButtons = buttons;
  state.sThumbLX = x;
  state.sThumbLY = y;
  return state;
}

// The pads on the real game port, read as the game reads it.
class XInputPadsTest : public ::testing::Test {
 protected:
  XInputPadsTest() {
    port_.start_sampling(0);
    pads_.attach(port_);
  }

  // The game reads the joystick, and the pads are looked at now.
  std::int64_t play_and_look() {
    // The values are thrown away: the read itself is what marks the game as playing. Without it
    // the look would return kNoDeadline.
    static_cast<void>(port_.axes());
    return pads_.look(clock_.now_ns());
  }
  // Axes 0 and 1 are joystick A's x and y, and 2 and 3 are joystick B's. They run from 0 to 150
  // with 75 at the centre, and -1 means that no joystick is there.
  int axis(int n) const { return port_.axes()[static_cast<std::size_t>(n)]; }

  FakeXInput xinput_;
  testing::ManualClock clock_;
  GamePort port_;
  // Declared last, so that it is built after the fake and the clock it uses and destroyed before
  // them and the port.
  XInputPads pads_{xinput_.call(), clock_};
};

struct Mapping {
  const char* what;
  XINPUT_GAMEPAD state;
  int axis_x;
  int axis_y;
  bool button1;
  bool button2;
};

TEST_F(XInputPadsTest, TheLeftStickTheDpadAndAAndBMeanWhatAGameControllersDoOnLinux) {
  // The stick's range is lopsided, yet both ends must be reached: -32768 gives 0 and 32767 gives
  // 150. The y axis is turned over, so 32767 gives 0. Where the d-pad is pressed it wins over the
  // stick.
  const std::array<Mapping, 9> cases{{
      {"at rest", pad(), 75, 75, false, false},
      {"stick full left", pad(0, -32768), 0, 75, false, false},
      {"stick full right", pad(0, 32767), 150, 75, false, false},
      {"stick up, which XInput counts upwards", pad(0, 0, 32767), 75, 0, false, false},
      {"stick down", pad(0, 0, -32768), 75, 150, false, false},
      {"d-pad left over the stick right", pad(XINPUT_GAMEPAD_DPAD_LEFT, 32767), 0, 75, false,
       false},
      {"d-pad right and down", pad(XINPUT_GAMEPAD_DPAD_RIGHT | XINPUT_GAMEPAD_DPAD_DOWN), 150, 150,
       false, false},
      {"A and B", pad(XINPUT_GAMEPAD_A | XINPUT_GAMEPAD_B), 75, 75, true, true},
      {"X, Y and the shoulders are not the game's",
       pad(XINPUT_GAMEPAD_X | XINPUT_GAMEPAD_Y | XINPUT_GAMEPAD_LEFT_SHOULDER), 75, 75, false,
       false},
  }};
  for (const Mapping& mapping : cases) {
    // Slot 2 still becomes joystick A, as no other slot holds a pad.
    xinput_.pads[2] = mapping.state;
    play_and_look();
    EXPECT_EQ(axis(0), mapping.axis_x) << mapping.what;
    EXPECT_EQ(axis(1), mapping.axis_y) << mapping.what;
    EXPECT_EQ(port_.held(0), mapping.button1) << mapping.what;
    // Joystick A's second button has index 2, not 1.
    EXPECT_EQ(port_.held(2), mapping.button2) << mapping.what;
    clock_.advance(XInputPads::kPollPeriodNs);
  }
  // A was down in the eighth case and is up in the ninth, so the press has to outlast the button
  // until it is taken.
  EXPECT_TRUE(port_.take(0)) << "a press latches at once";
}

TEST_F(XInputPadsTest, APadPluggedInLaterIsFoundAtTheNextLookAtTheEmptySlotsAndUnpluggedWhenGone) {
  // The deadline is a time on the clock; it equals the bare period here because the clock begins
  // at zero.
  EXPECT_EQ(play_and_look(), XInputPads::kEmptySlotsPeriodNs);
  EXPECT_EQ(xinput_.asked_in_all(), 4);
  xinput_.pads[1] = pad(0, 32767);
  clock_.advance(XInputPads::kEmptySlotsPeriodNs - kMs);
  play_and_look();
  EXPECT_EQ(xinput_.asked_in_all(), 4) << "the empty slots wait for their time";
  EXPECT_EQ(axis(0), -1);

  // This last millisecond completes the period exactly, and a slot is due at that very time. With
  // a pad found, the next deadline is the poll period away.
  clock_.advance(kMs);
  EXPECT_EQ(play_and_look(), clock_.now_ns() + XInputPads::kPollPeriodNs);
  EXPECT_EQ(axis(0), 150);
  EXPECT_EQ(pads_.connected(), 1u);

  // The connected pad is looked at every time, the other slots only at their time.
  clock_.advance(XInputPads::kPollPeriodNs);
  play_and_look();
  // Slot 1 was asked at the first look, at the one that found the pad and at this poll; slot 0
  // missed the poll.
  EXPECT_EQ(xinput_.asked[1], 3);
  EXPECT_EQ(xinput_.asked[0], 2);

  xinput_.pads[1].reset();
  clock_.advance(XInputPads::kPollPeriodNs);
  play_and_look();
  // The axis goes to the centre and not back to -1, so the game sees a stick let go.
  EXPECT_EQ(axis(0), 75) << "a pad pulled out while steering stops the gunner";
  EXPECT_EQ(pads_.connected(), 0u);
}

TEST_F(XInputPadsTest, TwoPadsAreJoysticksAAndBAndAThirdTakesTheJoystickOneLeaves) {
  xinput_.pads[0] = pad(0, -32768);
  xinput_.pads[3] = pad(XINPUT_GAMEPAD_B, 32767);
  xinput_.pads[2] = pad(0, 0, 32767);
  play_and_look();
  EXPECT_EQ(axis(0), 0);
  EXPECT_EQ(axis(2), 75) << "slot 2 came before slot 3";
  EXPECT_EQ(axis(3), 0);
  // Slot 3 holds B down, but with both joysticks taken its pad must not show on the port.
  EXPECT_FALSE(port_.held(2));
  xinput_.pads[0].reset();
  clock_.advance(XInputPads::kPollPeriodNs);
  play_and_look();
  EXPECT_EQ(axis(0), 150) << "the waiting pad takes joystick A";
  EXPECT_TRUE(port_.held(2));
}

TEST_F(XInputPadsTest, NothingIsLookedAtWhileTheGameDoesNotReadTheJoystickUntilItReadsAgain) {
  xinput_.pads[0] = pad();
  EXPECT_EQ(pads_.look(clock_.now_ns()), kNoDeadline) << "the game has not read yet";
  EXPECT_EQ(xinput_.asked_in_all(), 0);

  play_and_look();
  const int asked = xinput_.asked_in_all();
  // Exactly kPlayingNs after the last read already counts as no longer playing.
  clock_.advance(XInputPads::kPlayingNs);
  EXPECT_EQ(pads_.look(clock_.now_ns()), kNoDeadline) << "the game-over wait, the title";
  EXPECT_EQ(xinput_.asked_in_all(), asked);

  xinput_.pads[0] = pad(0, 32767);
  play_and_look();
  EXPECT_EQ(axis(0), 150);
}

TEST(XInputPads, WithoutXInputNothingIsLookedAtAndNoThreadStarts) {
  testing::ManualClock clock;
  GamePort port;
  XInputPads pads(XInputGetState{}, clock);
  pads.start(port);
  // After this read the game counts as playing, so the missing XInput function alone keeps the
  // look from giving a deadline.
  static_cast<void>(port.axes());
  EXPECT_EQ(pads.look(clock.now_ns()), kNoDeadline);
  pads.nudge();
  pads.stop();
  EXPECT_EQ(pads.looks(), 0u);
}

// The thread sleeps with nothing due until a wait of the game thread after a read of the
// joystick nudges it; the pads it found are unplugged when it stops.
TEST(XInputPads, TheThreadWakesAtTheGameThreadsWaitAfterARead) {
  FakeXInput xinput;
  xinput.pads[0] = pad(0, 32767);
  testing::ManualClock clock;
  GamePort port;
  XInputPads pads(xinput.call(), clock);
  pads.start(port);
  ASSERT_TRUE(pads.wait_for_look(0, 10 * kNanosPerSecond));
  // This is also the read that lets the nudged look below ask about the pads.
  EXPECT_EQ(port.axes()[0], -1) << "not looked at before the game reads";

  // Taken before the nudge, so that a look finished before the wait begins is still noticed.
  const std::uint64_t looks = pads.looks();
  pads.nudge();
  ASSERT_TRUE(pads.wait_for_look(looks, 10 * kNanosPerSecond));
  EXPECT_EQ(port.axes()[0], 150);
  pads.stop();
  EXPECT_EQ(port.axes()[0], 75);
}

}  // namespace
}  // namespace zorb::windows
