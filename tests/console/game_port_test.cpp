/*
 * Posts joystick events to a GamePort at chosen times and checks what the game then reads from it:
 * four axes, four held buttons and four latches. The rules for one thread are mostly rows of a
 * table, which a single parameterised test plays step by step. The tests after it cover what a row
 * cannot say, such as presses before the sampling starts, the count of reads, a full list of
 * sources and two threads at once.
 */
#include "console/game_port.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "console/stick_scale.h"
#include "support/manual_clock.h"
#include "support/param_names.h"

namespace zorb {
namespace {

using Control = JoystickControl;

// A source is known by its kind and number together: kPad1 and kTouch share the number 1 and are
// used side by side as different sources.
constexpr JoystickSource kPad1{JoystickSource::Kind::kPad, 1};
constexpr JoystickSource kPad2{JoystickSource::Kind::kPad, 2};
constexpr JoystickSource kPad3{JoystickSource::Kind::kPad, 3};
constexpr JoystickSource kKeys{JoystickSource::Kind::kStandIn, 0};
constexpr JoystickSource kTouch{JoystickSource::Kind::kStandIn, 1};

constexpr int kLow = kStickFullLow;
constexpr int kRest = kStickRest;
constexpr int kHigh = kStickFullHigh;
constexpr int kNone = GamePort::kNotReported;
// Part of the way left: deflected, but not as far as a d-pad or a full push.
constexpr std::int32_t kPartLeftRaw = -20000;
// Taken from the same conversion the port's values are in, so the cases test which source wins and
// not the scaling itself.
const int kPartLeft = stick_to_port_scale(kPartLeftRaw);

constexpr std::int64_t kMs = kNanosPerMilli;
// A tick lasts 54,925,401.15 ns, so this is the smallest whole number of nanoseconds that counts
// as one; one less still counts as none.
constexpr std::int64_t kTickNs = 54'925'402;  // just past one clock tick

JoystickEvent plug(JoystickSource source) {
  return JoystickEvent::plugged(source);
}
JoystickEvent unplug(JoystickSource source) {
  return JoystickEvent::unplugged(source);
}
JoystickEvent set(JoystickSource source, Control control, std::int32_t value) {
  return JoystickEvent::moved(source, control, value);
}
// Buttons and d-pad directions travel as the same kind of event as a stick, with 1 for down and 0
// for up.
JoystickEvent down(JoystickSource source, Control control) {
  return set(source, control, 1);
}
JoystickEvent up(JoystickSource source, Control control) {
  return set(source, control, 0);
}

// Bits of the buttons as the latches number them.
constexpr unsigned kA1 = 1u << 0;
// The numbering goes by button first and joystick second: A1, B1, A2, B2. The last one has no name
// here and is written 1u << 3 where a case needs it.
constexpr unsigned kB1 = 1u << 1;
constexpr unsigned kA2 = 1u << 2;

// The clock moves on by `after_ns`, the events come, the game looks (the sampling at a joystick
// call), then reads the four axes, the four held buttons and takes the four latches.
struct Step {
  std::vector<JoystickEvent> events;
  // In the order A's x, A's y, B's x, B's y, with kNone for an axis that nothing has reported yet.
  std::array<int, 4> axes;
  unsigned held = 0;
  unsigned latched = 0;
  // Left out, it is 0: the step then happens at the same instant as the one before, so no new tick
  // can latch a held button.
  std::int64_t after_ns = 0;
};

struct Case {
  const char* name;
  std::vector<Step> steps;
};

// Without this, GoogleTest would print a failing case as raw bytes.
void PrintTo(const Case& c, std::ostream* os) {
  *os << c.name;
}

// The steps of a case build on each other. In the held-button case the looks come at 0, 25 and 50
// ms, and the last step adds kTickNs - 50 ms, which makes exactly one tick since the start; the
// second "down" at 50 ms is no new press, as the button never went up. In the case of the latest
// deflection, the key's right beats the earlier part-left stick, a newer full left beats the key,
// and centring the stick gives the axis back to the key still held.
const Case kCases[] = {
    {"TheFirstPadIsJoystickAAtRestAndBIsNotReported",
     {{{plug(kPad1)}, {kRest, kRest, kNone, kNone}}}},
    {"TheSecondPadIsJoystickB",
     {{{plug(kPad1), plug(kPad2), set(kPad2, Control::kStickX, kStickRawLow),
        set(kPad2, Control::kStickY, kStickRawHigh), down(kPad2, Control::kButton1)},
       {kRest, kRest, kLow, kHigh},
       kB1,
       kB1}}},
    {"AThirdPadWaitsAndTakesTheFirstJoystickFreed",
     {{{plug(kPad1), plug(kPad2), plug(kPad3), set(kPad3, Control::kStickX, kStickRawHigh),
        down(kPad3, Control::kButton1)},
       {kRest, kRest, kRest, kRest}},
      {{unplug(kPad1)}, {kHigh, kRest, kRest, kRest}, kA1},
      {{set(kPad2, Control::kStickX, kStickRawLow)}, {kHigh, kRest, kLow, kRest}, kA1}}},
    {"APadPluggedInLaterTakesTheFreeJoystick",
     {{{plug(kPad1), plug(kPad2), unplug(kPad1)}, {kRest, kRest, kRest, kRest}},
      {{plug(kPad3), set(kPad3, Control::kStickX, kStickRawHigh)}, {kHigh, kRest, kRest, kRest}}}},
    {"TheDpadOverridesTheStick",
     {{{plug(kPad1), set(kPad1, Control::kStickX, kStickRawHigh),
        set(kPad1, Control::kStickY, kStickRawHigh)},
       {kHigh, kHigh, kNone, kNone}},
      {{down(kPad1, Control::kLeft), down(kPad1, Control::kUp)}, {kLow, kLow, kNone, kNone}},
      {{up(kPad1, Control::kLeft), up(kPad1, Control::kUp), down(kPad1, Control::kDown)},
       {kHigh, kHigh, kNone, kNone}},
      {{set(kPad1, Control::kStickX, kStickRawLow), down(kPad1, Control::kRight)},
       {kHigh, kHigh, kNone, kNone}},
      {{up(kPad1, Control::kRight), up(kPad1, Control::kDown)}, {kLow, kHigh, kNone, kNone}}}},
    {"AnUnpluggedPadReadsCentredWithItsButtonsUpAndItsPressStillCounts",
     {{{plug(kPad1), set(kPad1, Control::kStickX, kStickRawLow), down(kPad1, Control::kButton2)},
       {kLow, kRest, kNone, kNone},
       kA2,
       kA2},
      {{down(kPad1, Control::kButton1), unplug(kPad1)}, {kRest, kRest, kNone, kNone}, 0, kA1},
      {{set(kPad1, Control::kStickX, kStickRawHigh)},
       {kRest, kRest, kNone, kNone},
       0,
       0,
       kTickNs}}},
    {"APressShorterThanATickLatchesOnce",
     {{{plug(kPad1), down(kPad1, Control::kButton1), up(kPad1, Control::kButton1)},
       {kRest, kRest, kNone, kNone},
       0,
       kA1},
      {{}, {kRest, kRest, kNone, kNone}, 0, 0, kTickNs}}},
    {"AHeldButtonLatchesAgainAtEveryTickOnly",
     {{{plug(kPad1), down(kPad1, Control::kButton1)}, {kRest, kRest, kNone, kNone}, kA1, kA1},
      {{}, {kRest, kRest, kNone, kNone}, kA1, 0, 25 * kMs},
      {{down(kPad1, Control::kButton1)}, {kRest, kRest, kNone, kNone}, kA1, 0, 25 * kMs},
      {{}, {kRest, kRest, kNone, kNone}, kA1, kA1, kTickNs - 50 * kMs}}},
    {"AStandInDrivesJoystickAGivingOnlyTheAxesItMovesAndTakesNoJoystick",
     {{{plug(kKeys), up(kKeys, Control::kLeft)}, {kRest, kNone, kNone, kNone}},
      {{plug(kPad1), set(kPad1, Control::kStickY, kStickRawHigh)}, {kRest, kHigh, kNone, kNone}}}},
    {"OnOneJoystickTheLatestDeflectionWinsAndCentredNeverOutweighsDeflected",
     {{{plug(kPad1), plug(kKeys), set(kPad1, Control::kStickX, kPartLeftRaw)},
       {kPartLeft, kRest, kNone, kNone}},
      {{down(kKeys, Control::kRight)}, {kHigh, kRest, kNone, kNone}},
      {{set(kPad1, Control::kStickX, kStickRawLow)}, {kLow, kRest, kNone, kNone}},
      {{set(kPad1, Control::kStickX, kStickRawCentre)}, {kHigh, kRest, kNone, kNone}},
      {{up(kKeys, Control::kRight)}, {kRest, kRest, kNone, kNone}}}},
    {"OnOneJoystickAButtonIsHeldWhileAnySourceHoldsItAndEachPressLatches",
     {{{plug(kPad1), plug(kTouch), down(kPad1, Control::kButton1)},
       {kRest, kRest, kNone, kNone},
       kA1,
       kA1},
      {{down(kTouch, Control::kButton1), up(kPad1, Control::kButton1)},
       {kRest, kRest, kNone, kNone},
       kA1,
       kA1},
      {{up(kTouch, Control::kButton1)}, {kRest, kRest, kNone, kNone}}}},
    {"AWaitingPadsButtonsAreNoJoysticksUntilItTakesOne",
     {{{plug(kPad1), plug(kPad2), plug(kPad3), down(kPad3, Control::kButton2)},
       {kRest, kRest, kRest, kRest}},
      {{unplug(kPad2)}, {kRest, kRest, kRest, kRest}, 1u << 3},
      {{}, {kRest, kRest, kRest, kRest}, 1u << 3, 1u << 3, kTickNs}}},
    {"EventsOfASourceNotPluggedInAControlItDoesNotKnowAndASecondPlugAreIgnored",
     {{{set(kPad1, Control::kStickX, kStickRawLow), down(kPad1, Control::kButton1)},
       {kNone, kNone, kNone, kNone}},
      {{plug(kTouch), set(kTouch, static_cast<Control>(kJoystickControls), 1)},
       {kNone, kNone, kNone, kNone}},
      {{plug(kPad1), set(kPad1, Control::kStickX, kStickRawLow), plug(kPad1)},
       {kLow, kRest, kNone, kNone}},
      {{plug(kPad2), unplug(kPad2), unplug(kPad2)}, {kLow, kRest, kRest, kRest}}}},
};

class GamePortRules : public ::testing::TestWithParam<Case> {};

TEST_P(GamePortRules, AsTheGameReadsThem) {
  testing::ManualClock clock;
  GamePort port;
  // Has to come before the first events, since presses posted earlier are not latched.
  port.start_sampling(clock.now_ns());
  int number = 0;
  for (const Step& step : GetParam().steps) {
    SCOPED_TRACE("step " + std::to_string(++number));
    clock.advance(step.after_ns);
    for (const JoystickEvent& event : step.events) port.post(event);
    // Sampled after the step's events, so a tick that has passed latches the buttons as the events
    // leave them.
    port.sample(clock.now_ns());
    EXPECT_EQ(port.axes(), step.axes);
    unsigned held = 0;
    unsigned latched = 0;
    for (int button = 0; button < ButtonLatches::kButtons; ++button) {
      if (port.held(button)) held |= 1u << button;
      // Taking clears the latch, so each button is taken once per step; a latch left behind would
      // show up in the next step's result.
      if (port.take(button)) latched |= 1u << button;
    }
    EXPECT_EQ(held, step.held);
    EXPECT_EQ(latched, step.latched);
  }
}

INSTANTIATE_TEST_SUITE_P(GamePort, GamePortRules, ::testing::ValuesIn(kCases), testing::ByName());

TEST(GamePort, PressesBeforeTheSamplingStartsAreNeverLatched) {
  GamePort port;
  port.post(plug(kPad1));
  port.post(down(kPad1, Control::kButton1));
  port.post(up(kPad1, Control::kButton1));
  // This button stays down, unlike the first, so the sampling can still find it held once a tick
  // has passed.
  port.post(down(kPad1, Control::kButton2));
  port.start_sampling(0);
  port.sample(0);
  EXPECT_FALSE(port.take(0));
  EXPECT_FALSE(port.take(2)) << "held, it latches at the first tick";
  port.sample(kTickNs);
  EXPECT_TRUE(port.take(2));
}

// A front end tells from the count whether the game plays: the sources' events are no reads.
TEST(GamePort, EveryLookOfTheGameAtTheAxesOrTheButtonsCountsAsARead) {
  GamePort port;
  port.post(plug(kPad1));
  port.post(set(kPad1, Control::kStickX, kStickRawLow));
  EXPECT_EQ(port.reads(), 0u);
  port.start_sampling(0);
  // Called for the count alone. This is the first read and the sample below the second; plugging,
  // moving and starting the sampling add nothing.
  static_cast<void>(port.axes());
  port.sample(kTickNs);
  EXPECT_EQ(port.reads(), 2u);
}

TEST(GamePort, NumbersOutsideThePortAreNeverHeld) {
  GamePort port;
  port.post(plug(kPad1));
  port.post(plug(kPad2));
  // All four buttons are down, so an index that strayed onto a neighbouring button would read as
  // held.
  for (const Control button : {Control::kButton1, Control::kButton2}) {
    port.post(down(kPad1, button));
    port.post(down(kPad2, button));
  }
  EXPECT_FALSE(port.held(-1));
  EXPECT_FALSE(port.held(4));
}

TEST(GamePort, NoMoreSourcesThanItKeepsAreHeard) {
  GamePort port;
  for (std::int32_t device = 0; device < static_cast<std::int32_t>(GamePort::kMostSources);
       ++device) {
    port.post(plug({JoystickSource::Kind::kStandIn, device}));
  }
  port.post(plug(kPad1));
  port.post(set(kPad1, Control::kStickX, kStickRawLow));
  EXPECT_EQ(port.axes()[0], kNone);
}

// The gamepads' input thread posts while the game's thread reads: every press that the game
// has not yet taken is there for its latched read, however the two threads interleave.
TEST(GamePort, PressesFromAnotherThreadAreEachTakenOnce) {
  constexpr int kPresses = 300;
  constexpr long kMostReads = 5'000'000;  // a bound, should a press never arrive
  GamePort port;
  port.start_sampling(0);
  port.post(plug(kPad1));
  std::atomic<int> taken{0};
  std::atomic<bool> done{false};
  // The pad waits for each press to be taken before it sends the next, because a latch holds one
  // press: two in a row without a take between them would count as one.
  std::thread pad([&] {
    for (int press = 0; press < kPresses && !done.load(); ++press) {
      port.post(down(kPad1, Control::kButton1));
      port.post(set(kPad1, Control::kStickX, press % 2 == 0 ? kStickRawLow : kStickRawHigh));
      port.post(up(kPad1, Control::kButton1));
      while (taken.load() <= press && !done.load()) std::this_thread::yield();
    }
  });
  long reads = 0;
  // The loop never samples, so no tick can latch the button a second time and each take that
  // succeeds stands for one press.
  for (; taken.load() < kPresses && reads < kMostReads; ++reads) {
    const int x = port.axes()[0];
    // Before the stick first moves it reads as centred; after that only the two ends are possible,
    // and anything else would be a mix of two writes.
    EXPECT_TRUE(x == kRest || x == kLow || x == kHigh) << x;
    if (port.take(0)) taken.fetch_add(1);
  }
  // If the bound on reads ran out first, the pad is still waiting for its press to be taken, and
  // without this flag the join would never return.
  done.store(true);
  pad.join();
  EXPECT_EQ(taken.load(), kPresses);
  EXPECT_FALSE(port.take(0));
}

}  // namespace
}  // namespace zorb
