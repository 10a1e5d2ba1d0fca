/*
 * Judges and drives a running game from outside, by what its window shows and by key events sent
 * with xdotool. The checks work on text-mode pixels, handed in by the caller or read afresh
 * through the ShownTextMode callback. Play must already show before the gunner is tested, since
 * the column found first is the starting point.
 */
#include "support/window/window_play.h"

#include <gtest/gtest.h>

#include <thread>

namespace zorb::testing {

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

constexpr std::uint32_t kStatusBlue = 0x0000AA;
constexpr auto kFramePeriod = 25ms;

}  // namespace

bool in_play(const TextModePixels& pixels) {
  return pixels.at(0, 0) == kStatusBlue && gunner_column(pixels).has_value();
}

bool enter_play(const WindowGame& game, const ShownTextMode& shown,
                std::chrono::milliseconds limit) {
  // Each round looks for play first, so a game already there gets no key; after a key, play has
  // 500 ms to appear before another is sent.
  return wait_until(
      [&] {
        if (in_play(shown())) return true;
        game.xdotool({"key", "x"});
        return wait_until([&] { return in_play(shown()); }, 500ms);
      },
      limit);
}

void expect_right_held_moves_the_gunner(const WindowGame& game, const ShownTextMode& shown) {
  const auto gunner = [&] { return gunner_column(shown()).value_or(-1); };
  const int start_column = gunner();
  const auto before_press = SteadyClock::now();
  ASSERT_TRUE(game.xdotool({"keydown", "Right"}));
  const auto pressed = SteadyClock::now();
  std::this_thread::sleep_for(500ms);
  const auto before_release = SteadyClock::now();
  ASSERT_TRUE(game.xdotool({"keyup", "Right"}));
  const auto released = SteadyClock::now();
  const int at_release = gunner();
  std::this_thread::sleep_for(300ms);
  const int later = gunner();
  // The hold lasted at least from the press's return to the release's start, at most from the
  // press's start to the release's return; a frame slowed by a beam's tune may cost a column or
  // two.
  const auto shortest = (before_release - pressed) / kFramePeriod;
  // Both counts round down: bounds of 500 and 530 ms give 20 and 21 frames, so a move of 16 to 22
  // columns passes.
  const auto longest = (released - before_press) / kFramePeriod;
  EXPECT_GE(later - start_column, shortest - 4) << "held for at least " << shortest << " frames";
  EXPECT_LE(later - start_column, longest + 1) << "held for at most " << longest << " frames";
  EXPECT_LE(later - at_release, 1) << "the gunner stops within a frame of the release";
}

bool shows_quit_screen(const TextModePixels& pixels) {
  // Columns count from 1, so 80 is the right edge.
  return shows_cell(pixels, 2, 1, 201, 0x1F) && shows_cell(pixels, 19, 80, 188, 0x1F) &&
         shows_cell(pixels, 6, 1, 186, 0x1F);
}

}  // namespace zorb::testing
