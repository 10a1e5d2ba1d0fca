// The Windows program in its window under Wine, on a private virtual X server, used as a person
// uses it: real key events through XTEST (xdotool), the window's pixels read off the screen, the
// close request a window manager sends. The Wine prefix and server are those of all the Windows
// program's tests.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "support/expected_screen.h"
#include "support/screen_picture.h"
#include "support/window/window_game.h"
#include "support/window/window_picture.h"
#include "support/window/window_play.h"
#include "support/window/x_client.h"
#include "support/window/xvfb_server.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

class WineWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (access(ZORBELLION_WINDOWS_BINARY, R_OK) != 0) {
      GTEST_SKIP() << "no Windows program: make windows builds " ZORBELLION_WINDOWS_BINARY;
    }
    // Wine's desktop, if a program without a display left one running, would keep the window
    // off this test's X server.
    ASSERT_EQ(std::system(ZORBELLION_SOURCE_DIR
                          "/tests/windows/wine-server.sh restart " ZORBELLION_WINE_PREFIX),
              0);
    ASSERT_FALSE(server_.display().empty()) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(server_.display().c_str());
  }

  // Started as from a desktop, detached from any terminal: the program has no console.
  void start(WindowGame::Input input, std::vector<std::string> args) {
    std::vector<std::string> program{"/usr/lib/wine/wine64", ZORBELLION_WINDOWS_BINARY};
    program.insert(program.end(), args.begin(), args.end());
    game_ = std::make_unique<WindowGame>(
        server_.display(), input, std::vector<std::string>{},
        std::vector<std::string>{"WINEPREFIX=" ZORBELLION_WINE_PREFIX, "WINEDEBUG=-all"},
        std::move(program));
    ASSERT_TRUE(
        wait_until([&] { return (window_ = client_->window_of(game_->pid())).has_value(); }, 60s))
        << game_->output();
    client_->focus(*window_);
  }

  XImageCopy shot() { return client_->capture(*window_); }
  TextModePixels text_mode() { return unscaled(shot()); }

  XvfbServer server_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<WindowGame> game_;
  std::optional<unsigned long> window_;
};

TEST_F(WineWindow, WithoutAConsoleItPlaysInItsWindowAndTheTitleShowsAsTheRasteriserDrawsIt) {
  // No option: the window is the default without a console. Keys from a pipe that gives none, so
  // the title's first pass stays until the input ends.
  start(WindowGame::Input::kPipe, {});
  EXPECT_EQ(client_->name_of(*window_), "Zorbellion");
  const XImageCopy first = shot();
  EXPECT_EQ(first.width, 720);
  EXPECT_EQ(first.height, 540) << "720 x 400 shown at 4:3";
  const TextModePixels title = rasterised(picture_of(load_expected_screen(
      std::string(ZORBELLION_SOURCE_DIR) + "/tests/e2e/screens/title_first_pass.txt")));
  int mismatches = -1;
  EXPECT_TRUE(wait_until([&] { return (mismatches = scaled_mismatches(shot(), title)) == 0; }, 60s))
      << mismatches << " pixels differ from the title's first pass";
  game_->close_input();
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "the end of the input ends the run at once";
  EXPECT_EQ(end->code, 0) << game_->output();
}

TEST_F(WineWindow, HeldRightMovesTheGunnerUntilReleasedEShowsTheQuitScreenAndClosingEndsWithZero) {
  start(WindowGame::Input::kNothing, {"--window"});
  ASSERT_TRUE(enter_play(
      *game_, [&] { return text_mode(); }, 60s));
  expect_right_held_moves_the_gunner(*game_, [&] { return text_mode(); });
  ASSERT_TRUE(game_->xdotool({"key", "e"}));
  ASSERT_TRUE(wait_until([&] { return shows_quit_screen(text_mode()); }, 20s)) << "the quit screen";
  EXPECT_FALSE(game_->wait_exit(300ms).has_value()) << "the last picture stays for the player";
  client_->ask_to_close(*window_);
  const auto end = game_->wait_exit(20s);
  ASSERT_TRUE(end.has_value()) << "closing the window ends the program";
  EXPECT_EQ(end->code, 0) << game_->output();
}

}  // namespace
}  // namespace zorb::testing
