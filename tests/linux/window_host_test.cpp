// The window front end's ends of a run on SDL's dummy video driver, with the console flags a
// window started from a desktop's launcher has: the window is the console.
#include "linux/window_host.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "console/input_devices.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "frame/fatal_report.h"
#include "linux/program.h"
#include "terminal/terminal.h"

namespace zorb {
namespace {

std::string row_text(const Picture& picture, int row) {
  std::string text;
  for (int col = 1; col <= picture.width; ++col) {
    text += static_cast<char>(picture.at(row, col).code);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class WindowHostTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  host::MonotonicClock clock_;
  host::RunLog log_;
  host::SdlSession sdl_{log_, host::SdlSession::Loading::kAtFirstUse};
  WindowHost host_{clock_, sdl_, log_, ConsoleFlags{true, true}};
  TextScreen screen_{host_.display()};
  InputDevices input_{host_.keys(), host_.joystick(), clock_, screen_, true};
};

TEST_F(WindowHostTest, TheFatalReportIsDrawnAtTheCursorAndItsPromptTakesTheWindowsKey) {
  host_.start(input_);
  screen_.init_screen();
  screen_.set_cursor(5, 3);
  screen_.write_text("drawn before the failure");
  screen_.refresh();
  host_.write_report(screen_, fatal_report_text(5, ErrorSite{1, 0x10}));
  host_.write_console(std::string("\r\n") + kKeyPrompt);
  EXPECT_EQ(row_text(host_.shown(), 5), "  drawn before the failure");
  EXPECT_EQ(row_text(host_.shown(), 6),
            "Illegal function call in module ZORBELL2 at address 0001:0010");
  EXPECT_EQ(row_text(host_.shown(), 8), kKeyPrompt);
  SDL_Event key{};
  key.type = SDL_TEXTINPUT;
  key.text.text[0] = 'k';
  SDL_PushEvent(&key);
  EXPECT_EQ(input_.wait_key(), "k");
  host_.shut_down();
}

TEST_F(WindowHostTest, AfterTheOrderlyEndTheLastPictureStaysUntilAKeyComes) {
  host_.start(input_);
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
  host_.release(screen_, false);  // returns: the key came
  EXPECT_EQ(row_text(host_.shown(), 1), "the last picture");
  host_.release(screen_, true);  // after a signal it does not wait
  host_.shut_down();
}

void failing_game(Console& console, GameState&, ScreensAroundPlay&) {
  console.screen.write_text("drawn before the failure");
  console.screen.set_cursor(26, 1);
}

// A whole run in the window whose standard output is a pipe: the report goes there, as to a
// file, and nobody is asked for a key.
TEST(WindowRun, WithStandardOutputAPipeTheFatalReportGoesThereWithoutAPrompt) {
  int output[2];
  ASSERT_EQ(pipe(output), 0);
  const pid_t pid = fork();
  if (pid == 0) {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    dup2(output[1], STDOUT_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    close(output[0]);
    ProgramParts parts{host::Terminal::open_controlling, failing_game};
    parts.front_end = FrontEndChoice::kWindow;
    _exit(run_program(parts));
  }
  close(output[1]);
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(output[0], buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  close(output[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 255);
  EXPECT_EQ(text, "\r\nIllegal function call in module ZORBELL2 at address 0001:0010\r\n");
}

}  // namespace
}  // namespace zorb
