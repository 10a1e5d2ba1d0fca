#pragma once

#include <array>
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

// The includes of one source file, of src/ at `file`, that break the rules of its folder: the
// core (ports <- console <- game <- screens) includes only its own layers below, no shell, no
// device and no SDL; the portable libraries (pixels, synth, vt) include only the core; a shell
// (terminal, window, page) includes no other shell's files, and the page nothing of the Linux
// side; each folder includes only what its own rule allows. A file in a folder that no rule names
// is a violation too, so that a new folder gets its rule before its code.
std::vector<IncludeViolation> check_includes(std::string_view file, std::string_view text);

// The front ends' shells, each with its devices in a folder of its own.
inline constexpr std::array<std::string_view, 3> kShells = {"terminal", "window", "page"};
// Whether the files of a folder under src/ may include the headers of another ("linux/sdl").
bool may_include(std::string_view folder, std::string_view header_folder);

}  // namespace zorb::testing
