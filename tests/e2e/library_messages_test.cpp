// What the sound library says on a machine without a sound device never reaches the terminal;
// --log keeps it, with the program's own notes, for bug reports.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "support/log_fifo.h"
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
                           "terminal: no kitty keyboard protocol", "\nend: exit status 0\n"}) {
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

// A log nobody reads, its pipe full from the start: the game plays all the same, SIGTERM still
// ends it at once, and after the run one line says what the log lost.
TEST(LibraryMessages, ALogNobodyReadsHoldsUpNeitherTheGameNorItsEnd) {
  LogFifo fifo;
  fifo.stall();
  SessionOptions options = without_sound_device();
  options.args = {"--log", fifo.path()};
  GameSession session(options);
  ASSERT_TRUE(session.wait_for_text(23, "P r e s s   a n y   k e y", 20s)) << session.text();
  session.process().send_signal(SIGTERM);
  const auto status = session.wait_exit(1s);
  ASSERT_TRUE(status.has_value()) << "SIGTERM did not end the run within a second";
  EXPECT_EQ(status->signal, SIGTERM);
  session.process().pump(200ms);
  EXPECT_NE(session.text().find("zorbellion: the log took its lines too slowly: "),
            std::string::npos)
      << session.text();
  expect_terminal_as_before(session);
}

TEST(LibraryMessages, ALogWhoseWritesFailSaysSoOnceAfterTheRun) {
  SessionOptions options = without_sound_device();
  options.args = {"--log", "/dev/full"};
  GameSession session(options);
  play_and_quit(session);
  session.process().pump(200ms);
  const std::string text = session.text();
  const std::string report = "zorbellion: cannot write the log: No space left on device (";
  const std::size_t at = text.find(report);
  EXPECT_NE(at, std::string::npos) << text;
  EXPECT_EQ(text.find(report, at + 1), std::string::npos) << "said once\n" << text;
}

// The game's own terminal as the log, by any of its names: refused before the screen is taken.
TEST(LibraryMessages, ATerminalAsTheLogIsRefusedWithTwo) {
  for (const char* path : {"/dev/tty", "/dev/stdout", "/dev/stderr"}) {
    SessionOptions options;
    options.args = {"--log", path};
    GameSession session(options);
    const auto status = session.wait_exit(5s);
    ASSERT_TRUE(status.has_value()) << path;
    EXPECT_EQ(status->code, 2) << path;
    EXPECT_EQ(session.screen().row_text(1),
              std::string("zorbellion: cannot write the log to a terminal: ") + path);
    expect_terminal_as_before(session);
  }
}

}  // namespace
}  // namespace zorb::testing
