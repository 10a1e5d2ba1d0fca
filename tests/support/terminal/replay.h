#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string_view>
#include <vector>

#include "support/expected_screen.h"
#include "support/terminal/game_session.h"
#include "support/terminal/screen_match.h"

namespace zorb::testing {

// A whole run replayed from a key script: the program in a pty, its keys from a pipe, so that
// every key poll takes exactly one byte and every run of the same script is the same run. The
// terminal is looked at whenever the program waits for its next byte.
class Replay {
 public:
  struct Options {
    ColourMode mode = ColourMode::kTruecolor;
    int rows = 25;
  };

  explicit Replay(Options options);

  // Feeds the bytes and waits until the program has taken them all and waits for the next.
  ::testing::AssertionResult play(std::string_view bytes);
  void feed(std::string_view bytes);
  // Waits until the program waits for a byte, without feeding one.
  ::testing::AssertionResult poll();

  ScreenShot shot() { return ScreenShot::of(session_.screen()); }
  // The screen as it is now, blinking cells in either phase.
  ::testing::AssertionResult shows(const ExpectedScreen& expected);
  // The screen watched over a few blink phases: it holds still, and every blinking glyph shows
  // and blanks in turn.
  ::testing::AssertionResult shows_blinking(const ExpectedScreen& expected);

  GameSession& session() { return session_; }
  ColourMode mode() const { return options_.mode; }

 private:
  Options options_;
  GameSession session_;
};

// The same script replayed in several runs at once, one per colour mode. The runs spend most of
// their time waiting on their own frame pace and music, so side by side they take as long as one.
class ReplaySet {
 public:
  explicit ReplaySet(const std::vector<Replay::Options>& runs);
  // One run in each colour mode.
  static std::vector<Replay::Options> both_colour_modes(int rows = 25);

  ::testing::AssertionResult play(std::string_view bytes);
  ::testing::AssertionResult poll();
  ::testing::AssertionResult shows(const ExpectedScreen& expected);
  ::testing::AssertionResult shows_blinking(const ExpectedScreen& expected);

  // 'e' in play: every run ends with exit code 0.
  ::testing::AssertionResult quit();

  std::vector<std::unique_ptr<Replay>>& runs() { return runs_; }

 private:
  ::testing::AssertionResult each(const std::function<::testing::AssertionResult(Replay&)>& check);

  std::vector<std::unique_ptr<Replay>> runs_;
};

}  // namespace zorb::testing
