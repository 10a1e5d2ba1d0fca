// A whole run of the program in its window, on SDL's dummy video driver.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "console/console.h"
#include "linux/program.h"
#include "terminal/terminal.h"

namespace zorb {
namespace {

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
