/*
 * Holds checks on a finished or short run of the program in a terminal session: one compares the
 * terminal's state with a fresh terminal's, the other runs the program once per command line and
 * checks exit code and text.
 */
#include "support/terminal/terminal_checks.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace zorb::testing {

// Input, output and local mode flags are compared separately, so a failure tells which group the
// program left changed.
void expect_terminal_as_before(GameSession& session) {
  const termios before = fresh_terminal_modes();
  const termios after = session.process().terminal_modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_TRUE(session.screen().cursor_visible());
}

void expect_command_line_answers(
    const std::function<SessionOptions(const std::vector<std::string>&)>& options_for,
    std::chrono::milliseconds timeout) {
  struct Case {
    std::vector<std::string> args;
    int code;
    const char* shows;
  };
  const Case cases[] = {{{"--help"}, 0, "Supermegaultacannon"},
                        {{"--version"}, 0, "zorbellion 1.0.0"},
                        {{"--fast"}, 2, "unknown argument '--fast'; usage: "},
                        {{"extra", "words"}, 2, "unknown argument 'extra'; usage: "}};
  for (const Case& c : cases) {
    SessionOptions options = options_for(c.args);
    // The refusal begins with the program's path, as long as the build tree's: on 80 columns it
    // would wrap where the path's length puts it.
    options.cols = 400;
    GameSession session(options);
    const auto status = session.wait_exit(timeout);
    // A run that outlasts the timeout ends the whole check here, because the status read below
    // would be empty.
    ASSERT_TRUE(status.has_value());
    EXPECT_EQ(status->code, c.code) << c.args[0];
    // The text only has to contain the expected words, so whatever stands before or after them
    // does not matter.
    EXPECT_NE(session.text().find(c.shows), std::string::npos) << session.text();
  }
}

}  // namespace zorb::testing
