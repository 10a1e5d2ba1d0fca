#pragma once

#include <chrono>
#include <functional>

#include "support/window/window_game.h"
#include "support/window/window_picture.h"

namespace zorb::testing {

// The text-mode pixels a game's window shows now, read off the screen.
using ShownTextMode = std::function<TextModePixels()>;

// Whether play shows: the status line and the gunner.
bool in_play(const TextModePixels& pixels);

// Leaves the title with a key once it shows, one key at a time so that none fires in play; true
// once play shows with its gunner.
bool enter_play(const WindowGame& game, const ShownTextMode& shown,
                std::chrono::milliseconds limit);

// Right held for 500 ms with real key events and let go: the gunner moves a column a frame
// while it is held and stops within a frame of the release.
void expect_right_held_moves_the_gunner(const WindowGame& game, const ShownTextMode& shown);

// Whether the quit screen's box shows.
bool shows_quit_screen(const TextModePixels& pixels);

}  // namespace zorb::testing
