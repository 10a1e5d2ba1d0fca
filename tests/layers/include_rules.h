#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorb::testing {

// An #include that the layering forbids: where it stands and why it may not.
struct IncludeViolation {
  std::string file;  // under src/, as "game/frame.cpp"
  int line = 0;
  std::string header;  // as written: "host/terminal.h" or "SDL.h"
  std::string reason;

  // "src/game/frame.cpp:7: includes host/terminal.h: <reason>"; without a header, the file's.
  std::string describe() const;
};

// The includes of one source file, of src/ at `file`, that break the rules of its folder: a layer
// includes only its own folder and the layers below it (console <- game <- screens <- main); the
// core (console, game, screens) includes neither host nor SDL; each host folder includes only
// what its own rule allows. A file in a folder that no rule names is a violation too, so that a
// new folder gets its rule before its code.
std::vector<IncludeViolation> check_includes(std::string_view file, std::string_view text);

}  // namespace zorb::testing
