// What the sound library says on a machine without a sound device never reaches the terminal;
// --log keeps it, with the program's own notes, for bug reports.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/terminal/game_session.h"
#include "support/terminal/terminal_checks.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

// ALSA without its configuration complains, whatever sound hardware the machine has.
SessionOptions without_sound_device() {
  SessionOptions options;
  options.env = {"SDL_AUDIODRIVER=alsa", "ALSA_CONFIG_PATH=/nonexistent"};
  return options;
}

void play_and_quit(GameSession& session) {
  ASSERT_TRUE(session.wait_for_text(23, "P r e s s   a n y   k e y", 20s)) << session.text();
  session.key(" ");
  ASSERT_TRUE(session.wait_for_text(1, "POWER  100 %")) << session.text();
  session.key("e");
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 0);
}

TEST(LibraryMessages, AfterTheRunTheTerminalHoldsTheQuitScreenAndNothingElse) {
  GameSession session(without_sound_device());
  play_and_quit(session);
  EXPECT_EQ(session.text().find("ALSA"), std::string::npos) << session.text();
  EXPECT_EQ(session.screen().row_text(2).substr(0, 3), "╔") << session.text();
  EXPECT_EQ(session.screen().cursor_row(), 20);
  EXPECT_EQ(session.screen().cursor_col(), 1);
  expect_terminal_as_before(session);
}

TEST(LibraryMessages, LogKeepsThemWithTheAudioAndTerminalFound) {
  const std::string log = ::testing::TempDir() + "run_log_" + std::to_string(getpid());
  SessionOptions options = without_sound_device();
  options.args = {"--log", log};
  GameSession session(options);
  play_and_quit(session);
  EXPECT_EQ(session.text().find("ALSA"), std::string::npos) << session.text();
  const std::string logged = file_contents(log);
  for (const char* line : {"\nALSA lib ", "audio: driver alsa\n",
                           "audio: no device: ", "terminal: 80 x 25, UTF-8, 16 colours\n",
                           "terminal: no kitty keyboard protocol"}) {
    EXPECT_NE(logged.find(line), std::string::npos) << line << " in\n" << logged;
  }
  std::remove(log.c_str());
}

TEST(LibraryMessages, ALogFileThatCannotBeOpenedIsRefusedWithTwoBeforeTheScreenIsTaken) {
  SessionOptions options;
  options.args = {"--log", "/none/run.log"};
  GameSession session(options);
  const auto status = session.wait_exit(5s);
  ASSERT_TRUE(status.has_value());
  EXPECT_EQ(status->code, 2);
  EXPECT_EQ(session.screen().row_text(1),
            "zorbellion: cannot open the log file /none/run.log: No such file or directory");
  EXPECT_EQ(session.screen().row_text(2), "");
  expect_terminal_as_before(session);
}

}  // namespace
}  // namespace zorb::testing
