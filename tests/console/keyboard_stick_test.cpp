#include "console/keyboard_stick.h"

#include <gtest/gtest.h>

#include <vector>

namespace zorb {
namespace {

constexpr std::int64_t kMs = kNanosPerMilli;
constexpr std::int64_t kFrameNs = 25 * kMs;

struct Arrival {
  std::int64_t at_ns;
  Arrow arrow;
  KeyAction action = KeyAction::kPress;
};

// Runs frames as the game does: keys taken in at the frame's start, then one reading tested for
// left and a second one tested for right. Returns the column after each frame, from 40.
std::vector<int> play(KeyboardStick& stick, const std::vector<Arrival>& arrivals, int frames,
                      std::int64_t frame_ns = kFrameNs) {
  std::vector<int> columns;
  int column = 40;
  std::size_t next = 0;
  for (int f = 0; f < frames; ++f) {
    const std::int64_t now = f * frame_ns;
    for (; next < arrivals.size() && arrivals[next].at_ns <= now; ++next) {
      stick.on_arrow(arrivals[next].arrow, arrivals[next].action, now);
    }
    const int first = stick.take_reading(now);
    if (first != KeyboardStick::kNotDeflected && first < 50) --column;
    const int second = stick.take_reading(now);
    if (second != KeyboardStick::kNotDeflected && second > 100) ++column;
    columns.push_back(column);
  }
  return columns;
}

// A key held from 0 as a terminal without release reports it: a press, then repeats after the
// delay at the given interval until the key is let go.
std::vector<Arrival> legacy_hold(Arrow arrow, std::int64_t delay_ns, std::int64_t interval_ns,
                                 std::int64_t release_ns) {
  std::vector<Arrival> arrivals{{0, arrow}};
  for (std::int64_t t = delay_ns; t < release_ns; t += interval_ns) arrivals.push_back({t, arrow});
  return arrivals;
}

// Left held on such a terminal until its first repeats have come, at 566 ms.
void hold_left_into_its_repeats(KeyboardStick& stick) {
  for (std::int64_t t : {0, 500, 533, 566}) {
    stick.on_arrow(Arrow::kLeft, KeyAction::kPress, t * kMs);
  }
}

TEST(KeyboardStickLegacy, SinglePressDeflectsTheNextTwoReadingsOnly) {
  KeyboardStick stick;
  stick.on_arrow(Arrow::kLeft, KeyAction::kPress, 0);
  EXPECT_EQ(stick.take_reading(0), KeyboardStick::kFullLeft);
  EXPECT_EQ(stick.take_reading(0), KeyboardStick::kFullLeft);
  EXPECT_EQ(stick.take_reading(0), KeyboardStick::kNotDeflected);
}

TEST(KeyboardStickLegacy, TapMovesOneColumnEitherWay) {
  KeyboardStick left;
  EXPECT_EQ(play(left, {{0, Arrow::kLeft}}, 4), (std::vector<int>{39, 39, 39, 39}));
  KeyboardStick right;
  EXPECT_EQ(play(right, {{0, Arrow::kRight}}, 4), (std::vector<int>{41, 41, 41, 41}));
}

TEST(KeyboardStickLegacy, PressBetweenTheTwoReadingsOfAFrameStillMovesOneColumn) {
  KeyboardStick stick;
  EXPECT_EQ(stick.take_reading(0), KeyboardStick::kNotDeflected);
  stick.on_arrow(Arrow::kLeft, KeyAction::kPress, 0);
  EXPECT_EQ(stick.take_reading(0), KeyboardStick::kFullLeft);  // tested for right only
  EXPECT_EQ(stick.take_reading(kFrameNs), KeyboardStick::kFullLeft);
  EXPECT_EQ(stick.take_reading(kFrameNs), KeyboardStick::kNotDeflected);
}

TEST(KeyboardStickLegacy, HoldGivesOneColumnThenTheDelayThenOneColumnPerFrame) {
  KeyboardStick stick;
  // Delay 500 ms, 30 repeats a second, let go at 1 s.
  const std::vector<int> columns =
      play(stick, legacy_hold(Arrow::kLeft, 500 * kMs, 33 * kMs, 1000 * kMs), 60);
  EXPECT_EQ(columns[0], 39);
  EXPECT_EQ(columns[19], 39);  // 475 ms: still the auto-repeat delay
  EXPECT_EQ(columns[20], 38);  // 500 ms: the first repeat
  // From the second repeat on, one column in every frame until shortly after the key is let go.
  for (std::size_t f = 23; f <= 40; ++f) EXPECT_EQ(columns[f], columns[f - 1] - 1) << "frame " << f;
  EXPECT_EQ(columns[44], columns[59]) << "no drift after the linger";
  EXPECT_GE(columns[44], columns[40] - 2) << "lingers at most 1.5 repeat intervals";
}

TEST(KeyboardStickLegacy, RepeatsReadTogetherAfterALongFrameKeepTheStickDeflected) {
  KeyboardStick stick;
  stick.on_arrow(Arrow::kRight, KeyAction::kPress, 0);
  for (std::int64_t t = 500 * kMs; t <= 566 * kMs; t += 33 * kMs) {
    stick.on_arrow(Arrow::kRight, KeyAction::kPress, t);
  }
  // Four repeats queued during 140 ms of music, all taken in at once.
  for (int i = 0; i < 4; ++i) stick.on_arrow(Arrow::kRight, KeyAction::kPress, 710 * kMs);
  for (int i = 0; i < 6; ++i) stick.take_reading(710 * kMs);
  EXPECT_EQ(stick.take_reading(740 * kMs), KeyboardStick::kFullRight);
  EXPECT_EQ(stick.take_reading(760 * kMs), KeyboardStick::kNotDeflected);
}

TEST(KeyboardStickLegacy, DownCentresALingeringStick) {
  KeyboardStick stick;
  hold_left_into_its_repeats(stick);
  stick.on_arrow(Arrow::kDown, KeyAction::kPress, 570 * kMs);
  EXPECT_EQ(stick.take_reading(570 * kMs), KeyboardStick::kNotDeflected);
}

TEST(KeyboardStickLegacy, OtherDirectionStartsAFreshPress) {
  KeyboardStick stick;
  hold_left_into_its_repeats(stick);
  stick.on_arrow(Arrow::kRight, KeyAction::kPress, 580 * kMs);
  EXPECT_EQ(stick.take_reading(580 * kMs), KeyboardStick::kFullRight);
  EXPECT_EQ(stick.take_reading(580 * kMs), KeyboardStick::kFullRight);
  EXPECT_EQ(stick.take_reading(580 * kMs), KeyboardStick::kNotDeflected);
}

// A keyboard that reports releases, as the window's, the page's and kitty's do.
class KeyboardStickReported : public ::testing::Test {
 protected:
  KeyboardStickReported() { stick.set_releases_reported(true); }
  KeyboardStick stick;
};

TEST_F(KeyboardStickReported, DeflectsFromPressToRelease) {
  const std::vector<int> columns =
      play(stick, {{0, Arrow::kRight}, {300 * kMs, Arrow::kRight, KeyAction::kRelease}}, 20);
  EXPECT_EQ(columns[11], 52);  // frames at 0 to 275 ms
  EXPECT_EQ(columns[19], 52);
}

TEST_F(KeyboardStickReported, TapShorterThanAFrameStillMovesOneColumn) {
  const std::vector<int> columns =
      play(stick, {{10 * kMs, Arrow::kLeft}, {20 * kMs, Arrow::kLeft, KeyAction::kRelease}}, 6);
  EXPECT_EQ(columns, (std::vector<int>{40, 39, 39, 39, 39, 39}));
}

TEST_F(KeyboardStickReported, ReleaseOfTheOtherArrowKeepsTheNewOneHeld) {
  stick.on_arrow(Arrow::kLeft, KeyAction::kPress, 0);
  stick.on_arrow(Arrow::kRight, KeyAction::kPress, 10 * kMs);
  stick.on_arrow(Arrow::kLeft, KeyAction::kRelease, 20 * kMs);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(stick.take_reading(30 * kMs), KeyboardStick::kFullRight);
}

TEST_F(KeyboardStickReported, HoldWhoseReleaseWasLostEndsAfterTheSilentLimit) {
  stick.on_arrow(Arrow::kLeft, KeyAction::kPress, 0);
  stick.take_reading(0);
  stick.take_reading(0);
  EXPECT_EQ(stick.take_reading(KeyboardStick::kSilentHoldLimitNs), KeyboardStick::kFullLeft);
  EXPECT_EQ(stick.take_reading(KeyboardStick::kSilentHoldLimitNs + 1),
            KeyboardStick::kNotDeflected);
}

}  // namespace
}  // namespace zorb
