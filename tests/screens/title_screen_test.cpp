/*
 * Runs the title screen against fake devices and checks its colours, key polls, pauses and the
 * screen it leaves. A pass draws the lines, pauses, then polls for a key, and passes repeat until
 * one comes. TitleRun takes a snapshot of the rows at each pause, while a shared log keeps the
 * order of pauses and polls. Expected colours after the first pass come from replaying a second
 * random source in the same order of draws.
 */
#include "screens/title_screen.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "support/screen_text.h"
#include "support/test_console.h"

namespace zorb {
namespace {

using ::testing::ElementsAre;
using testing::row_text;
using testing::row_view;

// Jumps to each deadline and writes the pause into the console's log, beside the key polls.
class PauseClock final : public Clock {
 public:
  explicit PauseClock(testing::EventLog& log) : log_(log) {}
  std::int64_t now_ns() const override { return now_; }
  void sleep_until(std::int64_t deadline_ns) override {
    // Time only moves forward: a deadline already past leaves the clock alone but still counts as
    // a pause in the log.
    if (deadline_ns > now_) now_ = deadline_ns;
    log_.push_back("pause");
    if (on_pause) on_pause();
  }
  std::function<void()> on_pause;

 private:
  testing::EventLog& log_;
  std::int64_t now_ = 0;
};

struct TitleRun {
  // Declaration order matters: the clock holds a reference to the log in fakes, and the console is
  // built with this clock in place of the one in fakes.
  testing::TestConsole fakes;
  PauseClock clock{fakes.log};
  Console console{fakes.screen, fakes.sound, fakes.controls, fakes.random, clock};
  std::vector<std::vector<std::string>> passes;  // rows 1 to 25 as "text | attrs", per pause

  explicit TitleRun(std::deque<std::string> keys) {
    fakes.screen.init_screen();
    fakes.screen.set_width(40);
    fakes.screen.set_colors(10, 0);
    fakes.controls.keys = std::move(keys);
    // The hook keeps a pointer to this TitleRun, so the object has to stay where it was built.
    clock.on_pause = [this] {
      std::vector<std::string> rows;
      for (int row = 1; row <= 25; ++row) {
        rows.push_back(row_view(fakes.screen, row, 1, 40));
      }
      passes.push_back(rows);
    };
  }
};

struct TitleLine {
  int row;
  std::string text;
  int first_colour;  // on the first pass after start
};

const std::vector<TitleLine> kLines = {
    {1, " Quillfen presents:", 11},
    {2, "     -=< Zorbellion! >=-", 9},
    {3, "            (a FREEWARE game)", 9},
    {5, " They're green with one eye!", 5},
    {6, "   They come from the planet mars!", 5},
    {7, "     They want all of our chickens!", 12},
    {8, "       You must stop them by yourself!", 1},
    {9, "         This must be your lucky day!", 12},
    {13, "      >>> Joystick is required! <<<", 13},
    {15, "    Button(1)  =  Plasmaquantumlaser", 11},
    {16, "    Button(2)  =  Ultramongodisrupter", 1},
    {17, "    [Space]    =  Supermegaultacannon", 7},
    {19, "             Press [E] to quit.", 13},
    {23, "         Press any key to start!", 12},
};

// The cleared screen was light green on black when the title screen began.
std::string line_view(const std::string& text, int colour) {
  // For " Quillfen presents:" in colour 11 the text takes 19 cells and 21 stay blank, so the view
  // ends in "11*19 10*21".
  const auto rest = 40 - static_cast<int>(text.size());
  return text + std::string(static_cast<std::size_t>(rest), ' ') + " | " + std::to_string(colour) +
         "*" + std::to_string(text.size()) + " 10*" + std::to_string(rest);
}

TEST(TitleScreen, TheFirstPassShowsEachLineOnItsRowInItsOwnColour) {
  TitleRun run({"k"});
  run_title_screen(run.console);
  std::vector<std::string> expected(25, std::string(40, ' ') + " | 10*40");
  for (const TitleLine& line : kLines) {
    expected[static_cast<std::size_t>(line.row - 1)] = line_view(line.text, line.first_colour);
  }
  ASSERT_EQ(run.passes.size(), 1u);
  EXPECT_EQ(run.passes[0], expected);
}

TEST(TitleScreen, EveryPassDrawsFourteenColoursAndLaterPassesContinueTheSequence) {
  // An empty string stands for a poll that finds no key, so these three entries give three passes.
  TitleRun run({"", "", "k"});
  run_title_screen(run.console);
  ASSERT_EQ(run.passes.size(), 3u);
  RandomSource replay;
  // Skips the 28 draws of the first two passes; the loop below then draws the third pass's 14
  // colours in the order of kLines, which must therefore match the drawing order.
  for (int draw = 0; draw < 14 * 2; ++draw) replay.random_int(15);
  for (const TitleLine& line : kLines) {
    EXPECT_EQ(run.passes[2][static_cast<std::size_t>(line.row - 1)],
              line_view(line.text, replay.random_int(15)))
        << "row " << line.row;
  }
  // Equal states mean that the run stopped at the same point as the replay's 42 draws, with none
  // spent on anything but a line's colour.
  EXPECT_EQ(run.fakes.random.state(), replay.state());
}

TEST(TitleScreen, AWaitingKeyIsTakenOnlyAfterAWholePassAndItsPause) {
  TitleRun run({"k"});
  run_title_screen(run.console);
  EXPECT_THAT(run.fakes.log, ElementsAre("pause", "key"));
  RandomSource replay;
  for (int draw = 0; draw < 14; ++draw) replay.random_int(15);
  EXPECT_EQ(run.fakes.random.state(), replay.state());
}

TEST(TitleScreen, PollsOncePerPassUntilAKeyAndPacesEachPass) {
  TitleRun run({"", "", "", "e"});
  run_title_screen(run.console);
  EXPECT_THAT(run.fakes.log,
              ElementsAre("pause", "key", "pause", "key", "pause", "key", "pause", "key"));
  // The clock starts at 0 and jumps exactly to each deadline, so four passes add up with no
  // remainder.
  EXPECT_EQ(run.clock.now_ns(), 4 * kTitlePassPause);
}

TEST(TitleScreen, TakesOneKeyAndLeavesTheNextForPlay) {
  TitleRun run({"a", "b"});
  run_title_screen(run.console);
  EXPECT_THAT(run.fakes.controls.keys, ElementsAre("b"));
}

TEST(TitleScreen, ReturnsWithABlank80ColumnScreen) {
  TitleRun run({"k"});
  run_title_screen(run.console);
  const TextScreen& screen = run.fakes.screen;
  EXPECT_EQ(screen.width(), 80);
  EXPECT_EQ(screen.cursor_row(), 1);
  EXPECT_EQ(screen.cursor_col(), 1);
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(row_text(screen, row), std::string(80, ' '));
}

TEST(TitleScreen, EveryPassEndsWithTheCursorBelowTheLastLine) {
  TitleRun run({"k"});
  int row_at_pause = 0;
  int col_at_pause = 0;
  run.clock.on_pause = [&] {
    row_at_pause = run.fakes.screen.cursor_row();
    col_at_pause = run.fakes.screen.cursor_col();
  };
  run_title_screen(run.console);
  EXPECT_EQ(row_at_pause, 24);
  EXPECT_EQ(col_at_pause, 1);
}

}  // namespace
}  // namespace zorb
