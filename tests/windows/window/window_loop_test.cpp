// The window's wait loop: what the messages that the window's procedure hands it do to the run.
#include "windows/window/window_loop.h"

#include <gtest/gtest.h>

#include <vector>

#include "console/program_end.h"
#include "support/manual_clock.h"
#include "windows/window/dib_canvas.h"

namespace zorb::windows {
namespace {

constexpr LPARAM kRightArrow = LPARAM{0x14D & 0xFF} << 16 | LPARAM{1} << 24;

class WindowLoopTest : public ::testing::Test {
 protected:
  // As the window's procedure hands a message on.
  void post(UINT message, WPARAM wparam, LPARAM lparam) {
    EXPECT_TRUE(loop_.take(message, wparam, lparam));
  }
  std::vector<KeyEvent> kept() {
    std::vector<KeyEvent> keys;
    loop_.pump();
    loop_.take_keys(keys);
    return keys;
  }

  testing::ManualClock clock_;
  DibCanvas canvas_;
  host::PixelDisplay display_{canvas_, clock_};
  WindowLoop loop_{display_, clock_, nullptr};
};

// With the keys from redirected input, what is typed in the window is nobody's: it is not kept.
TEST_F(WindowLoopTest, TheWindowsKeysAreKeptOnlyWhileTheyAreTheGamesKeys) {
  post(WM_KEYDOWN, VK_RIGHT, kRightArrow);
  EXPECT_EQ(kept().size(), 1u);
  loop_.keep_keys(false);
  for (int i = 0; i < 3; ++i) post(WM_KEYDOWN, VK_RIGHT, kRightArrow | LPARAM{1} << 30);
  EXPECT_TRUE(kept().empty());
}

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheRunWithZero) {
  post(WM_CLOSE, 0, 0);
  try {
    loop_.pump();
    FAIL() << "the run goes on";
  } catch (const ProgramEnd& end) {
    EXPECT_EQ(end.code(), 0);
  }
}

}  // namespace
}  // namespace zorb::windows
