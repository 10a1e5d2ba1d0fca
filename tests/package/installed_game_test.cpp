// The game as a player meets it once the Debian package is installed: the program from its
// installed path in a pseudo-terminal read through a terminal emulator, its keys from a pipe.
// Run by scripts/check-deb.sh with the installed program's path in ZORBELLION_INSTALLED_GAME,
// not by ctest: it needs the package installed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "support/terminal/game_session.h"
#include "support/terminal/terminal_checks.h"

namespace zorb::testing {
namespace {

using namespace std::chrono_literals;

SessionOptions installed_game() {
  const char* path = std::getenv("ZORBELLION_INSTALLED_GAME");
  SessionOptions options;
  options.binary = path == nullptr ? "" : path;
  options.stdin_pipe = true;
  return options;
}

TEST(InstalledGame, PlaysFromAPipeThroughTheIntroAndTitleToTheQuitScreen) {
  SessionOptions options = installed_game();
  ASSERT_NE(options.binary, "") << "ZORBELLION_INSTALLED_GAME names no program";
  GameSession session(options);
  // The intro plays, then the title screen takes the first byte after its first pass; the
  // first frame takes the next, and the second frame's key is E.
  session.key("x");
  ASSERT_TRUE(session.wait_for_key_poll(30s)) << session.text();
  session.key("x");
  ASSERT_TRUE(session.wait_for_key_poll()) << session.text();
  EXPECT_EQ(session.screen().row_text(1).find(" SCORE  0"), 0u) << session.text();
  session.key("e");
  const auto status = session.wait_exit(10s);
  ASSERT_TRUE(status.has_value()) << session.text();
  EXPECT_EQ(status->code, 0);
  EXPECT_EQ(session.screen().cell(2, 1).glyph, "╔");
  EXPECT_NE(session.screen().row_text(6).find("F R E E W A R E"), std::string::npos)
      << session.text();
  EXPECT_EQ(session.screen().cell(19, 80).glyph, "╝");
  expect_terminal_as_before(session);
}

}  // namespace
}  // namespace zorb::testing
