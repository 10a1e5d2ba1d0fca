#include "game/play_loop.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "support/event_log.h"
#include "support/random_script.h"
#include "support/recording_sound.h"
#include "support/scripted_controls.h"

namespace zorb {
namespace {

using testing::draw_in;
using ::testing::ElementsAre;

constexpr std::int64_t kMs = kNanosPerMilli;
constexpr const char* kLaserTune = "music t255 l62 o1 fcdefcefd";

// Writes its shows and its sleeps into the scenario's log, so the order of the two is visible.
class LoggingDisplay final : public Display {
 public:
  explicit LoggingDisplay(testing::EventLog& log) : log_(log) {}
  void show(const Picture&) override { log_.push_back("show"); }
  void release(int, int) override {}

 private:
  testing::EventLog& log_;
};

// Wakes `late` after each deadline, as a real sleep may; music moves it on by `tune_length`.
class LoggingClock final : public Clock {
 public:
  explicit LoggingClock(testing::EventLog& log) : log_(log) {}
  std::int64_t now_ns() const override { return now; }
  void sleep_until(std::int64_t deadline_ns) override {
    log_.push_back("sleep until " + std::to_string(deadline_ns / kMs) + " ms");
    if (deadline_ns > now) now = deadline_ns + late;
  }
  std::int64_t now = 0;
  std::int64_t late = 0;

 private:
  testing::EventLog& log_;
};

// The scripted controls, whose waits for input end at the times the test presses keys.
class PressingControls final : public Controls {
 public:
  PressingControls(testing::ScriptedControls& scripted, testing::EventLog& log)
      : scripted_(scripted), log_(log) {}
  std::string read_key() override { return scripted_.read_key(); }
  std::string wait_key() override { return scripted_.wait_key(); }
  int joystick_axis(int n) override { return scripted_.joystick_axis(n); }
  int joystick_button(int n) override { return scripted_.joystick_button(n); }
  void wait_for_input_until(Clock& clock, std::int64_t deadline_ns) override {
    log_.push_back("input or " + std::to_string(deadline_ns / kMs) + " ms");
    if (presses_ns.empty() || presses_ns.front() > deadline_ns)
      return clock.sleep_until(deadline_ns);
    clock.sleep_until(presses_ns.front());  // at once when it has passed
    presses_ns.pop_front();
  }
  std::deque<std::int64_t> presses_ns;

 private:
  testing::ScriptedControls& scripted_;
  testing::EventLog& log_;
};

class PlayLoop : public ::testing::Test {
 protected:
  PlayLoop() {
    // Quiet cows for the frames of a scenario: no advance, respawn or beam.
    std::vector<testing::Draw> quiet;
    for (int frame = 0; frame < 8; ++frame) {
      quiet.push_back(draw_in(100, 1, 70));
      quiet.push_back(draw_in(100, 1, 60));
      quiet.push_back(draw_in(100, 1, 95));
    }
    random = RandomSource(testing::state_giving(quiet));
    game.gunner_col = 15;
    game.power = 10;
    sound.on_play = [this](const std::string&) { clock.now += tune_length; };
  }
  // What the scenario did with time and the picture, in order.
  std::vector<std::string> timeline() const {
    std::vector<std::string> lines;
    for (const std::string& call : log) {
      if (call == "key" || call == "show" || call.rfind("sleep", 0) == 0 ||
          call.rfind("music", 0) == 0 || call.rfind("input", 0) == 0) {
        lines.push_back(call);
      }
    }
    return lines;
  }
  testing::EventLog log;
  LoggingDisplay display{log};
  TextScreen screen{display};
  testing::RecordingSound sound{log};
  testing::ScriptedControls controls{log};
  RandomSource random;
  LoggingClock clock{log};
  Console console{screen, sound, controls, random, clock};
  GameState game;
  std::int64_t tune_length = 0;
};

TEST_F(PlayLoop, AFrameWithoutMusicIsHeldTo25MsWithThePictureShownFirst) {
  clock.now = 1000 * kMs;
  controls.keys = {"", "", "e"};

  EXPECT_EQ(run_frames(console, game), FrameOutcome::Quit);

  EXPECT_THAT(timeline(), ElementsAre("key", "show", "sleep until 1025 ms", "key", "show",
                                      "sleep until 1050 ms", "key"));
  EXPECT_EQ(clock.now, 1050 * kMs) << "the quitting frame waits nothing";
}

TEST_F(PlayLoop, AFrameLongerThanThePeriodWaitsNothingExtra) {
  tune_length = 40 * kMs;
  controls.press(0);  // the first frame fires the laser
  controls.keys = {"", "", "e"};

  run_frames(console, game);

  EXPECT_THAT(timeline(),
              ElementsAre("key", kLaserTune, "show", "key", "show", "sleep until 65 ms", "key"));
}

TEST_F(PlayLoop, MusicShorterThanThePeriodIsMadeUpToIt) {
  tune_length = 10 * kMs;
  controls.press(0);
  controls.keys = {"", "e"};

  run_frames(console, game);

  EXPECT_THAT(timeline(), ElementsAre("key", kLaserTune, "show", "sleep until 25 ms", "key"));
}

TEST_F(PlayLoop, SleepsWakingSlightlyLateDoNotAddUp) {
  clock.late = kMs / 2;
  controls.keys = {"", "", "", "e"};

  run_frames(console, game);

  EXPECT_THAT(timeline(),
              ElementsAre("key", "show", "sleep until 25 ms", "key", "show", "sleep until 50 ms",
                          "key", "show", "sleep until 75 ms", "key"));
}

TEST_F(PlayLoop, AFrameAfterAMuchLaterWakeUpStillGetsItsWholePeriod) {
  clock.late = 5 * kMs;
  controls.keys = {"", "", "e"};

  run_frames(console, game);

  EXPECT_THAT(timeline(), ElementsAre("key", "show", "sleep until 25 ms", "key", "show",
                                      "sleep until 55 ms", "key"));
}

// Frames are due at 1000, 1025, 1050 and 1075 ms. Pressed at 1010 ms: the second frame starts
// then. Pressed again at 1012 ms: the third starts at 1025 ms, when the second was due, not
// earlier; the fourth, with no key, when it is due.
TEST_F(PlayLoop, AKeyStartsTheNextFrameAtOnceButNoFrameRunsMoreThanOneAhead) {
  PressingControls pressing(controls, log);
  Console pressed{screen, sound, pressing, random, clock};
  clock.now = 1000 * kMs;
  controls.keys = {"", "", "", "e"};
  pressing.presses_ns = {1010 * kMs, 1012 * kMs};

  EXPECT_EQ(run_frames(pressed, game), FrameOutcome::Quit);

  EXPECT_THAT(timeline(), ElementsAre("key", "show", "input or 1025 ms", "sleep until 1010 ms",  //
                                      "key", "show", "sleep until 1025 ms", "input or 1050 ms",
                                      "sleep until 1012 ms",  //
                                      "key", "show", "sleep until 1050 ms", "input or 1075 ms",
                                      "sleep until 1075 ms",  //
                                      "key"));
  EXPECT_EQ(clock.now, 1075 * kMs);
}

TEST_F(PlayLoop, EndsWithGameOverWhenAFrameEndsWithoutPower) {
  game.power = 0;

  EXPECT_EQ(run_frames(console, game), FrameOutcome::GameOver);
  EXPECT_THAT(timeline(), ElementsAre("key"));
}

}  // namespace
}  // namespace zorb
