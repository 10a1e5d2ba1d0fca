#include "support/terminal/terminal_checks.h"

#include <gtest/gtest.h>
#include <termios.h>

namespace zorb::testing {

void expect_terminal_as_before(GameSession& session) {
  const termios before = fresh_terminal_modes();
  const termios after = session.process().terminal_modes();
  EXPECT_EQ(after.c_lflag, before.c_lflag);
  EXPECT_EQ(after.c_iflag, before.c_iflag);
  EXPECT_EQ(after.c_oflag, before.c_oflag);
  EXPECT_TRUE(session.screen().cursor_visible());
}

}  // namespace zorb::testing
