#include "page/page_activity.h"

#include <gtest/gtest.h>

#include <string>

#include "support/param_names.h"

namespace zorb::web {
namespace {

constexpr std::int64_t kMs = kNanosPerMilli;
constexpr std::int64_t kNow = 100'000 * kMs;
constexpr std::int64_t kNever = -1;

// What the program last looked at, ago, and how the page's wait then is.
struct ActivityCase {
  std::string name;
  std::int64_t keys_ago_ms;
  std::int64_t joystick_ago_ms;
  bool sounding;
  bool waits_for_key;
  bool sound_may_rest;
  bool wants_gamepads;
};

class PageActivityCases : public ::testing::TestWithParam<ActivityCase> {};

TEST_P(PageActivityCases, RestsTheSoundAndTheGamepadsOnlyWhileTheyAreNotNeeded) {
  const ActivityCase& c = GetParam();
  PageActivity activity;
  if (c.keys_ago_ms != kNever) activity.keys_read(kNow - c.keys_ago_ms * kMs);
  if (c.joystick_ago_ms != kNever) activity.joystick_read(kNow - c.joystick_ago_ms * kMs);
  EXPECT_EQ(activity.sound_may_rest(kNow, c.sounding, c.waits_for_key), c.sound_may_rest);
  EXPECT_EQ(activity.wants_gamepads(kNow), c.wants_gamepads);
}

INSTANTIATE_TEST_SUITE_P(
    Waits, PageActivityCases,
    ::testing::Values(
        // The first intro: neither keys nor joystick, its tones to come.
        ActivityCase{"IntroBeforeTheFirstGame", kNever, kNever, false, false, false, false},
        ActivityCase{"TitleBeforeTheFirstGame", 100, kNever, false, false, true, false},
        ActivityCase{"TitleWhileTheIntrosLastToneSounds", 100, kNever, true, false, false, false},
        ActivityCase{"Play", 10, 10, false, false, false, true},
        ActivityCase{"PlayWaitingOutABeamsTune", 150, 150, true, false, false, true},
        ActivityCase{"GameOverJustAfterTheLastFrame", 5, 300, false, true, false, true},
        ActivityCase{"GameOverWait", 5000, 5000, false, true, true, false},
        // The intro after a game over: the last keys a second and more ago.
        ActivityCase{"IntroAfterAGame", 1500, 9000, false, false, false, false},
        ActivityCase{"TitleAfterAGame", 50, 12000, false, false, true, false}),
    testing::ByName());

}  // namespace
}  // namespace zorb::web
