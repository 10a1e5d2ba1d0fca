// The window front end's ends of a run on SDL's dummy video driver, with the console flags a
// window started from a desktop's launcher has: the window is the console.
#include "window/window_shell.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/input_devices.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "frame/fatal_report.h"

namespace zorb {
namespace {

std::string row_text(const Picture& picture, int row) {
  std::string text;
  for (int col = 1; col <= picture.width; ++col) {
    text += static_cast<char>(picture.at(row, col).code);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class WindowShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  host::MonotonicClock clock_;
  host::RunLog log_;
  host::SdlSession sdl_{log_, host::SdlSession::Loading::kAtFirstUse};
  GamePort game_port_;  // outlives the shell, whose gamepads it hears
  WindowShell shell_{clock_, sdl_, log_, ConsoleFlags{true, true}};
  Devices devices_ = shell_.devices();
  TextScreen screen_{devices_.display};
  InputDevices input_{devices_.keys, game_port_, clock_, screen_, true};
};

TEST_F(WindowShellTest, TheFatalReportIsDrawnAtTheCursorAndItsPromptTakesTheWindowsKey) {
  shell_.start(game_port_);
  screen_.init_screen();
  screen_.set_cursor(5, 3);
  screen_.write_text("drawn before the failure");
  screen_.refresh();
  shell_.write_report(screen_.cursor_row(), screen_.cursor_col(),
                      fatal_report_text(5, ErrorSite{1, 0x10}));
  shell_.write_console(std::string("\r\n") + kKeyPrompt);
  EXPECT_EQ(row_text(shell_.shown(), 5), "  drawn before the failure");
  EXPECT_EQ(row_text(shell_.shown(), 6),
            "Illegal function call in module ZORBELL2 at address 0001:0010");
  EXPECT_EQ(row_text(shell_.shown(), 8), kKeyPrompt);
  SDL_Event key{};
  key.type = SDL_TEXTINPUT;
  key.text.text[0] = 'k';
  SDL_PushEvent(&key);
  EXPECT_EQ(input_.wait_key(), "k");
  shell_.shut_down();
}

TEST_F(WindowShellTest, AfterTheOrderlyEndTheLastPictureStaysUntilAKeyComes) {
  shell_.start(game_port_);
  screen_.init_screen();
  screen_.write_text("the last picture");
  screen_.refresh();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = ' ';
  SDL_PushEvent(&text);
  shell_.release(screen_.cursor_row(), screen_.cursor_col(), false);  // returns: the key came
  EXPECT_EQ(row_text(shell_.shown(), 1), "the last picture");
  shell_.release(screen_.cursor_row(), screen_.cursor_col(),
                 true);  // after a signal it does not wait
  shell_.shut_down();
}

}  // namespace
}  // namespace zorb
