// The real program with --window on a private virtual X server, used as a person uses it: real
// key events through XTEST (xdotool), the window's pixels read off the screen, the close request
// a window manager sends.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "support/expected_screen.h"
#include "support/screen_picture.h"
#include "support/window/window_game.h"
#include "support/window/window_manager.h"
#include "support/window/window_picture.h"
#include "support/window/window_play.h"
#include "support/window/x_client.h"
#include "support/window/xvfb_server.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr int kCellHeight = 16;

std::string screen_file(const std::string& name) {
  return std::string(ZORBELLION_SOURCE_DIR) + "/tests/e2e/screens/" + name;
}

// A virtual display with the game in its window, found and given the keyboard.
class WindowTest : public ::testing::Test {
 protected:
  void start(WindowGame::Input input, std::vector<std::string> args = {}) {
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(server_.display().c_str());
    game_ = std::make_unique<WindowGame>(server_.display(), input, std::move(args));
    ASSERT_TRUE(
        wait_until([&] { return (window_ = client_->window_of(game_->pid())).has_value(); }, 30s))
        << game_->output();
    client_->focus(*window_);
  }

  XImageCopy shot() { return client_->capture(*window_); }

  // The PC's cursor: the cell's bottom two pixel rows in its foreground colour (grey on the
  // cleared rows below the quit screen's box), shown and hidden in turn at twice the blink
  // attribute's rate.
  void expect_the_cursor_blinks_at(int row, int col) {
    std::vector<SteadyClock::time_point> changes;
    std::optional<bool> last;
    const auto until = SteadyClock::now() + 2s;
    while (SteadyClock::now() < until) {
      const TextModePixels now = text_mode();
      const bool shown = shows_cursor(now, row, col, 0xAAAAAA);
      ASSERT_TRUE(shown || shows_cursor(now, row, col, 0)) << "the cell shows only its cursor";
      if (last.has_value() && *last != shown) changes.push_back(SteadyClock::now());
      last = shown;
    }
    ASSERT_GE(changes.size(), 6u) << "the cursor blinks";
    std::vector<SteadyClock::duration> phases;
    for (std::size_t i = 1; i < changes.size(); ++i) phases.push_back(changes[i] - changes[i - 1]);
    const auto middle = phases.begin() + static_cast<std::ptrdiff_t>(phases.size() / 2);
    std::nth_element(phases.begin(), middle, phases.end());
    using Milliseconds = std::chrono::duration<double, std::milli>;
    EXPECT_NEAR(Milliseconds(*middle).count(), 133.5, 30) << "the cursor's phase";
  }

  // The window shrunk to 520 x 390, no multiple of 720 x 540: every glyph pixel row and column
  // of the picture's first rows still shows, so they look like the sharp picture filtered down
  // by area. Smooth filters stray from that by up to about a third of the full range where a
  // line one pixel wide falls; a row or column that nearest-neighbour scaling drops or doubles is
  // off by half or more.
  void expect_legible_when_shrunk(const TextModePixels& sharp, int rows) {
    constexpr int kWidth = 520;
    constexpr int kHeight = 390;
    client_->resize(*window_, kWidth, kHeight);
    std::string seen;
    const auto legible = [&] {
      const XImageCopy small = shot();
      seen = std::to_string(small.width) + " x " + std::to_string(small.height);
      if (small.width != kWidth || small.height != kHeight) return false;
      const std::vector<double> strays = strays_from_area_scaled(small, sharp);
      const auto end = strays.begin() + rows * kCellHeight * kHeight / 400 * kWidth;
      const auto off = std::count_if(strays.begin(), end, [](double s) { return s > 0.4; });
      seen += ", " + std::to_string(off) + " pixels off by more than 40 %, the worst by " +
              std::to_string(*std::max_element(strays.begin(), end));
      return off == 0;
    };
    EXPECT_TRUE(wait_until(legible, 20s)) << "the shrunken window is legible: " << seen;
  }

  TextModePixels text_mode() { return unscaled(shot()); }

  XvfbServer server_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<WindowGame> game_;
  std::optional<unsigned long> window_;
};

TEST_F(WindowTest, TheTitleShowsAsTheRasteriserDrawsItAtFourToThreeSharpOrSmoothWhenResized) {
  // Keys from a pipe that gives none: the title's first pass stays until the input ends.
  start(WindowGame::Input::kPipe);
  EXPECT_EQ(client_->name_of(*window_), "Zorbellion");
  const XImageCopy first = shot();
  EXPECT_EQ(first.width, 720);
  EXPECT_EQ(first.height, 540) << "720 x 400 shown at 4:3";
  const TextModePixels title =
      rasterised(picture_of(load_expected_screen(screen_file("title_first_pass.txt"))));
  int mismatches = -1;
  EXPECT_TRUE(wait_until([&] { return (mismatches = scaled_mismatches(shot(), title)) == 0; }, 60s))
      << mismatches << " pixels differ from the title's first pass";

  // Wider than 4:3: the same picture in the middle, black at its sides.
  client_->resize(*window_, 1040, 540);
  std::string seen;
  const auto letterboxed = [&] {
    const XImageCopy wide = shot();
    seen = std::to_string(wide.width) + " x " + std::to_string(wide.height);
    if (wide.width != 1040 || wide.height != 540) return false;
    const XImageCopy left = part_of(wide, 0, 0, 160, 540);
    const XImageCopy right = part_of(wide, 880, 0, 160, 540);
    const auto black = [](const XImageCopy& bar) {
      return std::all_of(bar.pixels.begin(), bar.pixels.end(), [](auto p) { return p == 0; });
    };
    const int differing = scaled_mismatches(part_of(wide, 160, 0, 720, 540), title);
    seen += ", bars " + std::string(black(left) && black(right) ? "black" : "not black") + ", " +
            std::to_string(differing) + " pixels differ";
    return black(left) && black(right) && differing == 0;
  };
  EXPECT_TRUE(wait_until(letterboxed, 20s))
      << "the resized window shows the title at 4:3: " << seen;

  expect_legible_when_shrunk(title, kScreenRows);

  game_->close_input();
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "the end of the input ends the run at once";
  EXPECT_EQ(end->code, 0) << game_->output();
}

TEST_F(WindowTest, HeldRightMovesTheGunnerAColumnAFrameUntilReleasedAndEQuitsWithTheCursorShown) {
  start(WindowGame::Input::kNothing);
  ASSERT_TRUE(enter_play(
      *game_, [&] { return text_mode(); }, 60s));
  expect_right_held_moves_the_gunner(*game_, [&] { return text_mode(); });
  ASSERT_TRUE(game_->xdotool({"key", "e"}));
  ASSERT_TRUE(wait_until([&] { return shows_quit_screen(text_mode()); }, 20s)) << "the quit screen";
  EXPECT_FALSE(game_->wait_exit(300ms).has_value()) << "the last picture stays for the player";
  expect_the_cursor_blinks_at(20, 1);
  // The box's rows, without the blinking cursor below them.
  expect_legible_when_shrunk(text_mode(), 19);
  ASSERT_TRUE(game_->xdotool({"key", "x"}));
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "any key closes it";
  EXPECT_EQ(end->code, 0) << game_->output();
}

// The status line's pixels: the score and the power.
std::vector<std::uint32_t> status_line(const TextModePixels& pixels) {
  return {pixels.pixels.begin(), pixels.pixels.begin() + kCellHeight * TextModePixels::kWidth};
}

// The label over the middle of the picture while the run is held.
bool shows_paused(const TextModePixels& pixels) {
  const std::string_view label = " Paused ";
  const int first = (80 - static_cast<int>(label.size())) / 2 + 1;
  for (std::size_t i = 0; i < label.size(); ++i) {
    if (!shows_cell(pixels, 13, first + static_cast<int>(i), static_cast<std::uint8_t>(label[i]),
                    0x70)) {
      return false;
    }
  }
  return true;
}

// The player turns to another program, then minimises the window: each time the run holds, with
// "Paused" over a picture that stays as it is (in play the cows move every frame), and goes on
// where it was once the window is back. Without a window manager the keyboard can go to no window
// and stay there; minimising takes one, as on a desktop.
TEST_F(WindowTest, LookingAwayHoldsTheRunWithPausedShownAndItGoesOnWhereItWas) {
  const std::string log = ::testing::TempDir() + "held_" + std::to_string(getpid());
  start(WindowGame::Input::kNothing, {"--log", log});
  ASSERT_TRUE(enter_play(
      *game_, [&] { return text_mode(); }, 60s));
  TextModePixels before = text_mode();
  const auto expect_it_goes_on_where_it_was = [&] {
    TextModePixels back;
    ASSERT_TRUE(wait_until(
        [&] {
          back = text_mode();
          return in_play(back) && !shows_paused(back);
        },
        10s));
    EXPECT_EQ(status_line(back), status_line(before)) << "the score and the power as they were";
    EXPECT_TRUE(wait_until([&] { return text_mode().pixels != back.pixels; }, 5s))
        << "the run goes on";
  };

  ASSERT_FALSE(shows_paused(before));
  client_->focus_nothing();
  TextModePixels held;
  ASSERT_TRUE(wait_until([&] { return shows_paused(held = text_mode()); }, 10s));
  std::this_thread::sleep_for(3s);
  EXPECT_EQ(text_mode().pixels, held.pixels) << "nothing moves while the run is held";
  client_->focus(*window_);
  expect_it_goes_on_where_it_was();

  WindowManager manager(server_.display());
  ASSERT_TRUE(manager.running()) << "the window manager did not take the display";
  const std::string id = std::to_string(*window_);
  before = text_mode();
  ASSERT_TRUE(game_->xdotool({"windowminimize", "--sync", id}));
  std::this_thread::sleep_for(3s);
  ASSERT_TRUE(game_->xdotool({"windowactivate", "--sync", id}));
  client_->focus(*window_);
  expect_it_goes_on_where_it_was();

  client_->ask_to_close(*window_);
  ASSERT_TRUE(game_->wait_exit(20s).has_value());
  std::ostringstream logged;
  logged << std::ifstream(log).rdbuf();
  const std::string text = logged.str();
  std::size_t holds = 0;
  for (std::size_t at = 0; (at = text.find("window: held while", at)) != text.npos; ++at) ++holds;
  EXPECT_EQ(holds, 2u) << "held once for each look away: " << text;
  std::remove(log.c_str());
}

// The whole screen is the window manager's to grant, so a real one runs, as on a desktop. The
// screen is 5:4: the 4:3 picture fills its width, with black above and below.
TEST_F(WindowTest, F11AndAltEnterSwitchToTheWholeScreenLetterboxedAndBack) {
  WindowManager manager(server_.display());
  ASSERT_TRUE(manager.running()) << "the window manager did not take the display";
  start(WindowGame::Input::kNothing);
  const auto shows_at = [&](int width, int height) {
    return wait_until(
        [&] {
          const XImageCopy now = shot();
          return now.width == width && now.height == height;
        },
        20s);
  };
  const auto black = [](const XImageCopy& bar) {
    return std::all_of(bar.pixels.begin(), bar.pixels.end(), [](auto p) { return p == 0; });
  };
  ASSERT_TRUE(shows_at(720, 540));
  for (const char* toggle : {"F11", "alt+Return"}) {
    SCOPED_TRACE(toggle);
    ASSERT_TRUE(game_->xdotool({"key", toggle}));
    ASSERT_TRUE(shows_at(1280, 1024)) << "the whole screen";
    // The window manager grants the size before the program has drawn into it: a busy machine
    // may show the first look at the new size unpainted.
    EXPECT_TRUE(wait_until(
        [&] {
          const XImageCopy whole = shot();
          return black(part_of(whole, 0, 0, 1280, 32)) && black(part_of(whole, 0, 992, 1280, 32)) &&
                 !black(part_of(whole, 0, 32, 1280, 960));
        },
        20s))
        << "black bars above and below, the picture between them";
    ASSERT_TRUE(game_->xdotool({"key", toggle}));
    EXPECT_TRUE(shows_at(720, 540)) << "the window again";
  }
}

TEST_F(WindowTest, ClosingTheWindowEndsTheRunWithZeroAndLeavesNoProcess) {
  start(WindowGame::Input::kNothing);
  client_->ask_to_close(*window_);
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "still running after the window was closed";
  EXPECT_EQ(end->code, 0) << game_->output();
  EXPECT_FALSE(client_->shown(*window_));
  EXPECT_FALSE(client_->window_of(game_->pid()).has_value());
}

// The X server ended under the game (killed, or its connection closed): the run ends at once with
// its own status, says why in the log, and shows what it held back of standard error.
TEST_F(WindowTest, LosingTheDisplayEndsTheRunWith129AndSaysSoInTheLog) {
  const std::string log = ::testing::TempDir() + "lost_display_" + std::to_string(getpid());
  start(WindowGame::Input::kNothing, {"--log", log});
  client_.reset();
  server_.stop();
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "still running without its display";
  EXPECT_EQ(end->signal, 0);
  EXPECT_EQ(end->code, 129) << game_->output();
  std::ostringstream logged_text;
  logged_text << std::ifstream(log).rdbuf();
  const std::string logged = logged_text.str();
  EXPECT_NE(logged.find("\nwindow: the display went away\n"), std::string::npos) << logged;
  EXPECT_NE(logged.find("\nend: exit status 129\n"), std::string::npos) << logged;
  std::remove(log.c_str());
}

// SIGINT too: the Ctrl+C of the terminal that started the window, or kill -INT.
class WindowSignal : public WindowTest, public ::testing::WithParamInterface<int> {};

TEST_P(WindowSignal, EndsTheRunInOrderByTheSignal) {
  start(WindowGame::Input::kNothing);
  ASSERT_EQ(kill(game_->pid(), GetParam()), 0);
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "still running after " << sigabbrev_np(GetParam());
  EXPECT_EQ(end->signal, GetParam()) << game_->output();
  EXPECT_FALSE(client_->window_of(game_->pid()).has_value());
}

INSTANTIATE_TEST_SUITE_P(Signals, WindowSignal, ::testing::Values(SIGTERM, SIGINT),
                         [](const auto& instance) { return sigabbrev_np(instance.param); });

}  // namespace
}  // namespace zorb::testing
