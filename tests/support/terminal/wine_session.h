#pragma once

#include <string>

#include "support/terminal/game_session.h"

namespace zorb::testing {

// A session of the Windows program `exe` under Wine's 64-bit loader, in the Wine prefix `prefix`
// (whose server the caller started), with Wine's own messages off.
inline SessionOptions wine_session(const std::string& exe, const std::string& prefix) {
  SessionOptions options;
  options.binary = "/usr/lib/wine/wine64";
  options.args = {exe};
  options.env = {"WINEPREFIX=" + prefix, "WINEDEBUG=-all"};
  return options;
}

}  // namespace zorb::testing
