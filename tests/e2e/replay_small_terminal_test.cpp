// A replayed run that starts in a terminal one row too short: the notice holds the program
// until the terminal is made 80 x 25, and then the run goes on as from any start.
#include <gtest/gtest.h>

#include "e2e/screen_files.h"
#include "support/terminal/replay.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

// The row that asks for 80 x 25, or 0.
int notice_row(const VtermScreen& screen) {
  for (int row = 1; row <= screen.rows(); ++row) {
    if (screen.row_text(row).find("80 x 25") != std::string::npos) return row;
  }
  return 0;
}

void expect_centred_notice_alone(const VtermScreen& screen) {
  const int row = notice_row(screen);
  ASSERT_NE(row, 0) << "no notice";
  EXPECT_LE(std::abs(2 * row - (screen.rows() + 1)), 1) << "centred from top to bottom";
  const std::string text = screen.row_text(row);
  const std::size_t left = text.find_first_not_of(' ');
  const std::size_t right_margin = static_cast<std::size_t>(screen.cols()) - text.size();
  EXPECT_LE(left > right_margin ? left - right_margin : right_margin - left, 1u) << text;
  for (int other = 1; other <= screen.rows(); ++other) {
    if (other == row) continue;
    EXPECT_EQ(screen.row_text(other), "") << "row " << other;
  }
}

TEST(SmallTerminal, TheNoticeHoldsTheRunUntilTheTerminalIsResizedThenTheGameGoesOn) {
  ReplaySet replays(ReplaySet::both_colour_modes(24));
  for (const auto& run : replays.runs()) {
    GameSession& session = run->session();
    ASSERT_TRUE(session.wait_until([&] { return notice_row(session.screen()) != 0; }))
        << session.text();
  }
  for (const auto& run : replays.runs()) {
    run->session().process().pump(400ms);
    expect_centred_notice_alone(run->session().screen());
    run->session().screen().resize(25, 80);
    run->session().process().resize(25, 80);
  }

  ASSERT_TRUE(replays.poll());
  EXPECT_TRUE(replays.shows(screen_file("title_first_pass.txt")));
  ASSERT_TRUE(replays.play("x"));
  EXPECT_TRUE(replays.shows(screen_file("first_frame.txt")));
  ASSERT_TRUE(replays.play("x"));
  EXPECT_TRUE(replays.shows(screen_file("second_frame.txt")));

  EXPECT_TRUE(replays.quit());
}

}  // namespace
}  // namespace zorb::testing
