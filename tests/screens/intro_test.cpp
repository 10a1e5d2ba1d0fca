/*
 * These tests run the whole intro against fake devices and a clock that never really waits. The
 * clock calls back at each pause, which is when the six band rows are copied, so a test can look
 * at any animation step after the run has ended. The closing clears come without pauses and are
 * caught through the sound fake instead. A table of single steps checks the order and colours of
 * the band's writes apart from the screen.
 */
#include "screens/intro.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::row_attrs;
using testing::row_text;
using testing::row_view;

// A clock that jumps to each deadline and lets the test look at the screen at every pause.
class PauseClock final : public Clock {
 public:
  std::int64_t now_ns() const override { return now_; }
  void sleep_until(std::int64_t deadline_ns) override {
    // A deadline already past leaves the time alone, so the clock never runs backwards.
    if (deadline_ns > now_) now_ = deadline_ns;
    ++pauses;
    if (on_pause) on_pause();
  }
  std::function<void()> on_pause;
  int pauses = 0;

 private:
  std::int64_t now_ = 0;
};

// The six band rows as "text | attributes", columns 1 to 40.
using BandRows = std::vector<std::string>;

// The console is built from the fakes and the clock, so those members must stay declared before
// it. A test makes one of these, sets any hooks or keys, and then calls run_intro once.
struct IntroRun {
  testing::TestConsole fakes;
  PauseClock clock;
  Console console{fakes.screen, fakes.sound, fakes.controls, fakes.random, clock};
  std::vector<BandRows> at_pause;  // index 0 is the first pause

  IntroRun() {
    fakes.screen.init_screen();
    // The callback holds this object's address, so an IntroRun must not be copied or moved once
    // built.
    clock.on_pause = [this] { at_pause.push_back(band_rows()); };
  }
  // Each string covers all 40 columns, so a write outside the text shows up as well.
  BandRows band_rows() const {
    BandRows rows;
    for (int row = 7; row <= 12; ++row) {
      rows.push_back(row_view(fakes.screen, row, 1, 40));
    }
    return rows;
  }
  // Other devices write to the same log, so the tones are picked out by their prefix, in the order
  // played.
  std::vector<std::string> tones() const {
    std::vector<std::string> calls;
    for (const std::string& call : fakes.log) {
      if (call.rfind("tone ", 0) == 0) calls.push_back(call);
    }
    return calls;
  }
};

struct BandCase {
  int step;
  std::vector<BandWrite> writes;  // {column, colour, entry} in the order made
};

class BandWritesTest : public ::testing::TestWithParam<BandCase> {};

TEST_P(BandWritesTest, WritesRunFromTheErasingTailToTheLeadingBlue) {
  EXPECT_EQ(band_writes(GetParam().step), GetParam().writes);
}

// Step s makes s + 4 writes, from column 5 to column s + 8, and the entry is the column less 4.
// Seen from the front the colours run 1, 9, 11, 14, 15, 13, 12, 4, 0. Step 5 is the first of these
// cases long enough to reach the 0 that erases the first letter.
INSTANTIATE_TEST_SUITE_P(
    Steps, BandWritesTest,
    ::testing::Values(
        BandCase{1, {{5, 15, 1}, {6, 14, 2}, {7, 11, 3}, {8, 9, 4}, {9, 1, 5}}},
        BandCase{2, {{5, 13, 1}, {6, 15, 2}, {7, 14, 3}, {8, 11, 4}, {9, 9, 5}, {10, 1, 6}}},
        BandCase{5,
                 {{5, 0, 1},
                  {6, 4, 2},
                  {7, 12, 3},
                  {8, 13, 4},
                  {9, 15, 5},
                  {10, 14, 6},
                  {11, 11, 7},
                  {12, 9, 8},
                  {13, 1, 9}}}),
    [](const ::testing::TestParamInfo<BandCase>& instance) {
      return "Step" + std::to_string(instance.param.step);
    });

struct StepPicture {
  int pause;
  std::string row;  // each of rows 7 to 12 after that step of the first text
};

class IntroStepTest : public ::testing::TestWithParam<StepPicture> {};

TEST_P(IntroStepTest, EveryBandRowShowsTheStepOfTheMakersName) {
  IntroRun run;
  run_intro(run.console);
  // The six rows must be alike, so one expected row is repeated six times.
  const BandRows expected(6, GetParam().row);
  // Pauses count from 1 and the vector from 0. With too few pauses, at() throws and the test fails
  // instead of reading past the end.
  EXPECT_EQ(run.at_pause.at(static_cast<std::size_t>(GetParam().pause - 1)), expected);
}

// In the attribute part, 0*4 stands for four cells of attribute 0 in a row. At step 5 the Q is
// still in its cell but black on black, which makes the run five cells long.
INSTANTIATE_TEST_SUITE_P(FirstText, IntroStepTest,
                         ::testing::Values(StepPicture{1, "    Quill" + std::string(31, ' ') +
                                                              " | 0*4 15 14 11 9 1 0*31"},
                                           StepPicture{2, "    Quillf" + std::string(30, ' ') +
                                                              " | 0*4 13 15 14 11 9 1 0*30"},
                                           StepPicture{5, "    Quillfen " + std::string(27, ' ') +
                                                              " | 0*5 4 12 13 15 14 11 9 1 0*27"}),
                         [](const ::testing::TestParamInfo<StepPicture>& instance) {
                           return "Step" + std::to_string(instance.param.pause);
                         });

TEST(Intro, TheTitleLeavesItsLastTwoLettersInRedAndLightRed) {
  IntroRun run;
  run_intro(run.console);
  // Letters 1 to 11 are erased (black on black); the band's later cells, and those the second
  // text's band left at columns 24 to 27, are blanks.
  const std::string last_step =
      "      Zorbellion!" + std::string(23, ' ') + " | 0*15 4 12 13 15 14 11 9 1 14 11 9 1 0*13";
  // The band starts at column 5, so step 15 has its leading blue at column 15 + 8 = 23. That puts
  // red (4) on column 16 and light red (12) on column 17, under the n and the exclamation mark.
  EXPECT_EQ(run.at_pause.back(), BandRows(6, last_step));
}

TEST(Intro, PausesOncePerStepOfTheThreeTexts) {
  IntroRun run;
  run_intro(run.console);
  EXPECT_EQ(run.clock.pauses, 12 + 19 + 15);
  // The clock starts at 0 and moves only by sleeping, so this total also shows that no pause is
  // longer or shorter than the rest.
  EXPECT_EQ(run.clock.now_ns(), 46 * kIntroStepPause);
}

TEST(Intro, ClosesWithTenColouredClearsEachWithARisingToneAndAFixedOne) {
  IntroRun run;
  std::vector<std::string> screen_at_tone;
  // The hook must be set before the run. It samples the top and bottom rows for colour and row 12,
  // one of the band's rows, for leftover text.
  run.fakes.sound.on_play = [&](const std::string&) {
    const TextScreen& screen = run.fakes.screen;
    screen_at_tone.push_back(row_attrs(screen, 1, 1, 40) + " / " + row_attrs(screen, 25, 1, 40) +
                             " / " + row_text(screen, 12, 1, 40));
  };
  run_intro(run.console);
  std::vector<std::string> tones;
  std::vector<std::string> screens;
  for (int step = 1; step <= 10; ++step) {
    // The rising tone goes from 100 to 1000. At step 5 it equals the fixed one, so two tones of
    // 500 follow each other.
    tones.push_back("tone " + std::to_string(100 * step) + " 1");
    tones.push_back("tone 500 1");
    const std::string cleared =
        std::to_string(step) + "*40 / " + std::to_string(step) + "*40 / " + std::string(40, ' ');
    // Both tones of a step must find the same cleared screen, hence two copies.
    screens.insert(screens.end(), 2, cleared);
  }
  EXPECT_THAT(run.tones(), ElementsAreArray(tones));
  EXPECT_THAT(screen_at_tone, ElementsAreArray(screens));
}

TEST(Intro, DrawsNoRandomNumberAndReadsNoKey) {
  IntroRun run;
  // The keys are queued so that a read would have something to take; they must both still be there
  // afterwards.
  run.fakes.controls.keys = {"a", "b"};
  run_intro(run.console);
  EXPECT_EQ(run.fakes.random.state(), RandomSource::kInitialState);
  EXPECT_THAT(run.fakes.controls.keys, ElementsAre("a", "b"));
  EXPECT_EQ(std::count(run.fakes.log.begin(), run.fakes.log.end(), "key"), 0);
}

TEST(Intro, ReturnsWithACleared40ColumnScreenInLightGreenOnBlack) {
  IntroRun run;
  run_intro(run.console);
  const TextScreen& screen = run.fakes.screen;
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(screen.foreground(), 10);
  EXPECT_EQ(screen.background(), 0);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_col(), 1);
  for (int row = 1; row <= 25; ++row) {
    EXPECT_EQ(row_text(screen, row, 1, 40), std::string(40, ' ')) << row;
    // Attribute 10 is light green on black, the colour of the tenth and last clear.
    EXPECT_EQ(row_attrs(screen, row, 1, 40), "10*40") << row;
  }
}

}  // namespace
}  // namespace zorb
