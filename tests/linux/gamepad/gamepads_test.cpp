#include "linux/gamepad/gamepads.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "console/game_port.h"
#include "console/stick_scale.h"
#include "linux/sdl/sdl_session.h"
#include "support/manual_clock.h"
#include "support/param_names.h"
#include "support/virtual_pad.h"

namespace zorb::host {
namespace {

using std::chrono::milliseconds;

using testing::VirtualPad;

constexpr auto kController = VirtualPad::Kind::kController;
constexpr auto kPlain = VirtualPad::Kind::kPlain;

bool reads_low(int value) {
  return value >= 0 && value < 50;
}
bool reads_rest(int value) {
  return value >= 50 && value <= 100;
}
bool reads_high(int value) {
  return value > 100;
}

// The game port that the gamepads feed, as the game reads it: the axes, the held buttons, and
// the latches of the presses since the last look (sampling started, so that presses latch, but
// no clock tick passes).
class PortReadings {
 public:
  PortReadings() { port_.start_sampling(0); }
  int axis(int n) const { return port_.axes()[static_cast<std::size_t>(n)]; }
  bool held(int n) const { return port_.held(n); }
  unsigned take_presses() {
    unsigned presses = 0;
    for (int button = 0; button < ButtonLatches::kButtons; ++button) {
      if (port_.take(button)) presses |= 1u << button;
    }
    return presses;
  }

 protected:
  GamePort port_;
};

class GamepadsTest : public ::testing::Test, public PortReadings {
 protected:
  void SetUp() override { ASSERT_TRUE(session_.gamepads()); }
  void start() { pads_.start(port_); }

  template <class Condition>
  bool eventually(Condition condition) {
    return testing::eventually(pads_, condition);
  }

  testing::DummyAudio dummy_audio_;
  SdlSession session_;
  testing::ManualClock clock_;
  Gamepads pads_{session_, clock_};
};

TEST_F(GamepadsTest, NoDeviceReportsNoJoystick) {
  start();
  for (int n = 0; n < 4; ++n) {
    EXPECT_EQ(axis(n), -1);
    EXPECT_FALSE(held(n));
  }
  EXPECT_EQ(take_presses(), 0u);
}

class GamepadsWithoutSubsystem : public ::testing::Test, public PortReadings {};

TEST_F(GamepadsWithoutSubsystem, ReportNoJoystickAndStartNoThread) {
  Gamepads pads;
  pads.start(port_);
  EXPECT_EQ(axis(0), -1);
  EXPECT_FALSE(held(0));
  EXPECT_EQ(take_presses(), 0u);
  EXPECT_FALSE(pads.wait_for_update(0, milliseconds(20)));
  pads.stop();
}

// A device node that appears in the kernel's folder has SDL asked again for a while, on the
// run's clock, which leaves out the time the process was stopped.
TEST_F(GamepadsTest, ANewDeviceNodeIsGivenTimeToSettleOnTheRunsClock) {
  EXPECT_EQ(pads_.look_again_within(), std::nullopt);
  pads_.take_device_folder_changes();
  const auto settling = pads_.look_again_within();
  ASSERT_TRUE(settling.has_value());
  EXPECT_GT(*settling, Gamepads::kPollPeriod);
  clock_.advance(3 * kNanosPerSecond);
  EXPECT_EQ(pads_.look_again_within(), settling);
  clock_.advance(kNanosPerSecond);
  EXPECT_EQ(pads_.look_again_within(), std::nullopt);
}

TEST_F(GamepadsTest, ADeviceConnectedBeforeStartIsJoystickAAtRest) {
  VirtualPad pad(kController);
  start();
  ASSERT_TRUE(eventually([&] { return axis(0) != -1; }));
  EXPECT_TRUE(reads_rest(axis(0)));
  EXPECT_TRUE(reads_rest(axis(1)));
  EXPECT_EQ(axis(2), -1);
  EXPECT_EQ(axis(3), -1);
}

// Which raw stick positions the game takes as left, still and right.
TEST_F(GamepadsTest, LeftStickPositionsAsTheGameReadsThem) {
  struct Case {
    int raw;
    bool (*reads)(int);
  };
  const Case cases[] = {
      {-32768, reads_low}, {-(kStickDeadZone + 1), reads_low}, {-kStickDeadZone, reads_rest},
      {0, reads_rest},     {kStickDeadZone, reads_rest},       {kStickDeadZone + 1, reads_high},
      {32767, reads_high},
  };
  VirtualPad pad(kController);
  start();
  for (const int n : {0, 1}) {
    for (const Case& c : cases) {
      // From the opposite end first, so the reading below is a fresh one.
      const bool from_low = c.reads != reads_low;
      pad.set_axis(n, from_low ? -32768 : 32767);
      ASSERT_TRUE(eventually([&] { return reads_low(axis(n)) == from_low; }));
      pad.set_axis(n, c.raw);
      EXPECT_TRUE(eventually([&] { return c.reads(axis(n)); }))
          << "axis " << n << " raw " << c.raw << " read " << axis(n);
    }
  }
}

TEST_F(GamepadsTest, FullTravelSpansNearZeroTo150) {
  VirtualPad pad(kController);
  start();
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_TRUE(eventually([&] { return axis(0) == 0; }));
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(eventually([&] { return axis(0) >= 150; }));
}

TEST_F(GamepadsTest, TheDpadOverridesTheStick) {
  VirtualPad pad(kController);
  start();
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  ASSERT_TRUE(eventually([&] { return reads_high(axis(0)) && reads_high(axis(1)); }));
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, true);
  EXPECT_TRUE(eventually([&] { return reads_low(axis(0)) && reads_low(axis(1)); }));
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, false);
  pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_UP, false);
  EXPECT_TRUE(eventually([&] { return reads_high(axis(0)) && reads_high(axis(1)); }));
}

TEST_F(GamepadsTest, ButtonsAAndBAreButtonsOneAndTwoOfJoystickA) {
  VirtualPad pad(kController);
  start();
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  EXPECT_TRUE(eventually([&] { return held(0); }));
  EXPECT_FALSE(held(2));
  pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(eventually([&] { return held(2); }));
  EXPECT_EQ(take_presses(), 0b0101u);
  // Held on, they are not pressed again.
  EXPECT_EQ(take_presses(), 0u);
  pad.set_button(SDL_CONTROLLER_BUTTON_A, false);
  pad.set_button(SDL_CONTROLLER_BUTTON_B, false);
  EXPECT_TRUE(eventually([&] { return !held(0) && !held(2); }));
  EXPECT_EQ(take_presses(), 0u);
}

TEST_F(GamepadsTest, APressOverBeforeAnyoneLooksIsStillTaken) {
  VirtualPad pad(kController);
  start();
  pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
  ASSERT_TRUE(eventually([&] { return held(2); }));
  pad.set_button(SDL_CONTROLLER_BUTTON_B, false);
  ASSERT_TRUE(eventually([&] { return !held(2); }));
  EXPECT_EQ(take_presses(), 0b0100u);
  EXPECT_EQ(take_presses(), 0u);
}

TEST_F(GamepadsTest, OtherControllerButtonsPressNothing) {
  VirtualPad pad(kController);
  start();
  for (const int button : {SDL_CONTROLLER_BUTTON_X, SDL_CONTROLLER_BUTTON_Y,
                           SDL_CONTROLLER_BUTTON_START, SDL_CONTROLLER_BUTTON_BACK}) {
    pad.set_button(button, true);
  }
  // A last press that does count, to know the others have been seen.
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(eventually([&] { return held(0); }));
  EXPECT_EQ(take_presses(), 0b0001u);
  EXPECT_FALSE(held(2));
}

TEST_F(GamepadsTest, ASecondControllerIsJoystickB) {
  VirtualPad first(kController);
  VirtualPad second(kController);
  start();
  second.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  second.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  EXPECT_TRUE(eventually([&] { return reads_low(axis(2)) && reads_high(axis(3)); }));
  EXPECT_TRUE(reads_rest(axis(0)));
  EXPECT_TRUE(reads_rest(axis(1)));
  second.set_button(SDL_CONTROLLER_BUTTON_A, true);
  second.set_button(SDL_CONTROLLER_BUTTON_B, true);
  EXPECT_TRUE(eventually([&] { return held(1) && held(3); }));
  EXPECT_EQ(take_presses(), 0b1010u);
  EXPECT_FALSE(held(0));
  EXPECT_FALSE(held(2));
}

TEST_F(GamepadsTest, APlainJoystickGivesItsFirstAxesAndButtons) {
  VirtualPad stick(kPlain);
  start();
  stick.set_axis(0, 32767);
  stick.set_axis(1, -32768);
  EXPECT_TRUE(eventually([&] { return reads_high(axis(0)) && reads_low(axis(1)); }));
  stick.set_button(0, true);
  EXPECT_TRUE(eventually([&] { return held(0); }));
  stick.set_button(1, true);
  EXPECT_TRUE(eventually([&] { return held(2); }));
  EXPECT_EQ(take_presses(), 0b0101u);
}

TEST_F(GamepadsTest, AControllerPluggedInWhileRunningBecomesJoystickA) {
  start();
  EXPECT_EQ(axis(0), -1);
  VirtualPad pad(kController);
  EXPECT_TRUE(eventually([&] { return reads_rest(axis(0)); }));
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_TRUE(eventually([&] { return reads_low(axis(0)); }));
}

TEST_F(GamepadsTest, AnUnpluggedJoystickReadsCentredWithButtonsUp) {
  VirtualPad pad(kController);
  start();
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTY, 32767);
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(eventually([&] { return reads_low(axis(0)) && held(0); }));
  pad.unplug();
  EXPECT_TRUE(eventually([&] { return axis(0) == kStickRest; }));
  EXPECT_EQ(axis(1), kStickRest);
  EXPECT_FALSE(held(0));
  // The press made before the cable came out still counts.
  EXPECT_EQ(take_presses(), 0b0001u);
}

TEST_F(GamepadsTest, APadPluggedInAgainIsJoystickAAgain) {
  auto pad = std::make_unique<VirtualPad>(kController);
  start();
  ASSERT_TRUE(eventually([&] { return axis(0) != -1; }));
  pad->unplug();
  pad = std::make_unique<VirtualPad>(kController);
  pad->set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(eventually([&] { return reads_high(axis(0)); }));
  EXPECT_EQ(axis(2), -1);
}

TEST_F(GamepadsTest, JoystickBStaysBWhenAIsUnpluggedAndAThirdDeviceTakesA) {
  VirtualPad first(kController);
  VirtualPad second(kController);
  VirtualPad third(kPlain);
  start();
  ASSERT_TRUE(eventually([&] { return axis(2) != -1; }));
  first.unplug();
  // The waiting third device fills the free joystick A; B's reading stays B's.
  third.set_axis(0, 32767);
  EXPECT_TRUE(eventually([&] { return reads_high(axis(0)); }));
  second.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_TRUE(eventually([&] { return reads_low(axis(2)); }));
  EXPECT_TRUE(reads_high(axis(0)));
}

// SDL's calls as the gamepads make them, except that a pad is unplugged, as another thread may do
// at any moment, just as one listing of the devices looks up the second: at once while SDL's list
// is not held still, else as soon as it is let go. SDL calls plain functions: what they steer is
// the one instance's.
class UnplugWhileListing {
 public:
  UnplugWhileListing(const SdlApi& sdl, VirtualPad& pad, int listing) : calls_(sdl) {
    sdl_ = &sdl;
    pad_ = &pad;
    listing_ = listing;
    listings_ = 0;
    holds_ = 0;
    due_ = false;
    calls_.lock_joysticks = [] {
      sdl_->lock_joysticks();
      ++holds_;
    };
    calls_.unlock_joysticks = [] {
      --holds_;
      sdl_->unlock_joysticks();
      unplug_when_free();
    };
    calls_.num_joysticks = [] {
      ++listings_;
      return sdl_->num_joysticks();
    };
    calls_.joystick_get_device_instance_id = [](int index) {
      if (index == 1 && listings_ == listing_) {
        due_ = true;
        unplug_when_free();
      }
      return sdl_->joystick_get_device_instance_id(index);
    };
  }
  const SdlApi& calls() const { return calls_; }

 private:
  static void unplug_when_free() {
    if (!due_ || holds_ > 0) return;
    due_ = false;
    pad_->unplug();
  }

  static inline const SdlApi* sdl_ = nullptr;
  static inline VirtualPad* pad_ = nullptr;
  static inline int listing_ = 0;
  static inline int listings_ = 0;
  static inline int holds_ = 0;
  static inline bool due_ = false;
  SdlApi calls_;
};

struct ListingCase {
  int listing;  // which of the gamepads' listings of SDL's devices the unplug meets
  const char* name;
};

class PadUnpluggedWhileListedTest : public GamepadsTest,
                                    public ::testing::WithParamInterface<ListingCase> {};

// A pad unplugged while the gamepads read SDL's list never moves another pad to another joystick:
// neither on the first look, when none is open yet, nor on a later one, when all three are.
TEST_P(PadUnpluggedWhileListedTest, JoystickBStaysB) {
  VirtualPad first(kController);
  VirtualPad second(kController);
  VirtualPad third(kPlain);
  const UnplugWhileListing unplug(*session_.gamepads(), first, GetParam().listing);
  Gamepads pads(session_, clock_, unplug.calls());
  pads.start(port_);
  third.set_axis(0, 32767);
  EXPECT_TRUE(testing::eventually(pads, [&] { return reads_high(axis(0)); }));
  second.set_axis(SDL_CONTROLLER_AXIS_LEFTX, -32768);
  EXPECT_TRUE(testing::eventually(pads, [&] { return reads_low(axis(2)); }));
  EXPECT_TRUE(reads_high(axis(0)));
}

INSTANTIATE_TEST_SUITE_P(Listings, PadUnpluggedWhileListedTest,
                         ::testing::Values(ListingCase{1, "AsNoneIsOpenYet"},
                                           ListingCase{2, "AsAllAreOpen"}),
                         testing::ByName{});

TEST_F(GamepadsTest, StopIsIdempotentAndStartResumes) {
  VirtualPad pad(kController);
  start();
  ASSERT_TRUE(eventually([&] { return axis(0) != -1; }));
  pads_.stop();
  pads_.stop();
  start();
  pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, 32767);
  EXPECT_TRUE(eventually([&] { return reads_high(axis(0)); }));
}

// A front end's keys as the gamepads give them: the presses that stood for a key.
class CountingKeys final : public PadKeySink {
 public:
  void pad_key_pressed() override { presses_.fetch_add(1); }
  int presses() const { return presses_.load(); }

 private:
  std::atomic<int> presses_{0};
};

// Gamepads with a front end's keys beside the port. The game plays while it looks at the port
// (its axes, every frame); it waits for a key while it does not.
class GamepadKeysTest : public GamepadsTest {
 protected:
  void start() { pads_.start(port_, &keys_); }
  void game_looks() { port_.axes(); }
  // The updates seen once the pad is open.
  std::uint64_t opened() {
    EXPECT_TRUE(eventually([&] { return pads_.updates() > 0; }));
    return pads_.updates();
  }

  CountingKeys keys_;
};

struct PadKeyCase {
  VirtualPad::Kind kind;
  int button;
  bool game_plays;
  int keys;          // presses that went to the keys
  unsigned presses;  // button latches, as PortReadings::take_presses() gives them
  const char* name;
};

class PadKeyTest : public GamepadKeysTest, public ::testing::WithParamInterface<PadKeyCase> {};

// A d-pad press sent after the case's press shows that the thread has seen both.
TEST_P(PadKeyTest, StartAOrBIsAKeyWhereTheGameWaitsForOneAndAButtonInPlay) {
  const PadKeyCase& c = GetParam();
  VirtualPad pad(c.kind);
  start();
  const std::uint64_t before = opened();
  if (c.game_plays) game_looks();
  pad.set_button(c.button, true);
  const bool controller = c.kind == kController;
  if (controller) pad.set_button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  const std::uint64_t expected =
      before + static_cast<std::uint64_t>(c.keys) + (c.presses != 0 ? 1 : 0) + (controller ? 1 : 0);
  ASSERT_TRUE(eventually([&] { return pads_.updates() >= expected; }));
  EXPECT_EQ(pads_.updates(), expected);
  EXPECT_EQ(keys_.presses(), c.keys);
  EXPECT_EQ(take_presses(), c.presses);
  EXPECT_EQ(held(0) || held(2), c.presses != 0);
}

INSTANTIATE_TEST_SUITE_P(
    Buttons, PadKeyTest,
    ::testing::Values(
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_START, false, 1, 0, "StartWaiting"},
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_A, false, 1, 0, "AWaiting"},
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_B, false, 1, 0, "BWaiting"},
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_X, false, 0, 0, "XWaiting"},
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_START, true, 0, 0, "StartInPlay"},
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_A, true, 0, 0b0001, "AInPlay"},
        PadKeyCase{kController, SDL_CONTROLLER_BUTTON_B, true, 0, 0b0100, "BInPlay"},
        PadKeyCase{kPlain, 0, false, 1, 0, "PlainFirstWaiting"},
        PadKeyCase{kPlain, 1, true, 0, 0b0100, "PlainSecondInPlay"}),
    testing::ByName{});

// The press that leaves the title is no shot in the game that follows, however long it is held.
TEST_F(GamepadKeysTest, APressThatWasAKeyStaysUpOnThePortUntilLetGo) {
  VirtualPad pad(kController);
  start();
  opened();
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(eventually([&] { return keys_.presses() == 1; }));
  game_looks();
  // The thread has looked again once the stick's move has reached the port.
  const auto look_again = [&](int stick) {
    const std::uint64_t seen = pads_.updates();
    pad.set_axis(SDL_CONTROLLER_AXIS_LEFTX, stick);
    return eventually([&] { return pads_.updates() > seen; });
  };
  ASSERT_TRUE(look_again(32767));
  EXPECT_FALSE(held(0));
  EXPECT_EQ(take_presses(), 0u);
  pad.set_button(SDL_CONTROLLER_BUTTON_A, false);
  ASSERT_TRUE(look_again(0));
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  ASSERT_TRUE(eventually([&] { return held(0); }));
  EXPECT_EQ(take_presses(), 0b0001u);
  EXPECT_EQ(keys_.presses(), 1);
}

// A shot held as the game ends skips nothing: the game counts as playing for a while after it
// last looked, on the run's clock.
TEST_F(GamepadKeysTest, TheGamePlaysForAWhileAfterItsLastLook) {
  VirtualPad pad(kController);
  start();
  opened();
  game_looks();
  pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
  ASSERT_TRUE(eventually([&] { return held(2); }));
  pad.set_button(SDL_CONTROLLER_BUTTON_B, false);
  ASSERT_TRUE(eventually([&] { return !held(2); }));
  EXPECT_EQ(take_presses(), 0b0100u);
  clock_.advance(std::chrono::nanoseconds(Gamepads::kPlayingFor).count() - 1);
  pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
  ASSERT_TRUE(eventually([&] { return held(2); }));
  pad.set_button(SDL_CONTROLLER_BUTTON_B, false);
  ASSERT_TRUE(eventually([&] { return !held(2); }));
  EXPECT_EQ(take_presses(), 0b0100u);
  clock_.advance(1);
  pad.set_button(SDL_CONTROLLER_BUTTON_B, true);
  ASSERT_TRUE(eventually([&] { return keys_.presses() == 1; }));
  EXPECT_EQ(take_presses(), 0u);
}

}  // namespace
}  // namespace zorb::host
