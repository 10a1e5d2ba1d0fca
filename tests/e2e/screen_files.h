#pragma once

#include <string>

#include "support/expected_screen.h"
#include "support/terminal/screen_match.h"

namespace zorb::testing {

// An expected screen kept beside these tests, in tests/e2e/screens.
inline ExpectedScreen screen_file(const std::string& name) {
  return load_expected_screen(std::string(ZORBELLION_SOURCE_DIR) + "/tests/e2e/screens/" + name);
}

inline std::string colour_mode_name(ColourMode mode) {
  return mode == ColourMode::kTruecolor ? "Truecolor" : "SixteenColours";
}

}  // namespace zorb::testing
