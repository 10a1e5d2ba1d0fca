#pragma once

#include <string_view>

namespace zorb::host {

// Whether SDL's video driver shows nothing to anyone: SDL falls back to its offscreen driver when
// no display answers (ssh without X forwarding, a DISPLAY with no server behind it, a Wayland
// variable with no compositor), and the game would play unseen. Such a driver serves only when
// SDL_VIDEODRIVER (a comma-separated list, or nullptr) names it, as tests do.
bool shows_nowhere(std::string_view driver, const char* requested_drivers);

}  // namespace zorb::host
