#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "layers/include_rules.h"
#include "support/param_names.h"

namespace zorb::testing {
namespace {

namespace fs = std::filesystem;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

bool is_source(const fs::path& path) {
  return path.extension() == ".cpp" || path.extension() == ".h";
}

TEST(IncludeLayers, NoSourceIncludesALayerAboveItsOwnOrTheHostFromTheCore) {
  const fs::path src = fs::path(ZORBELLION_SOURCE_DIR) / "src";
  int files = 0;
  std::string found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    if (!entry.is_regular_file() || !is_source(entry.path())) continue;
    ++files;
    const std::string file = entry.path().lexically_relative(src).generic_string();
    for (const IncludeViolation& violation : check_includes(file, read_file(entry.path()))) {
      found += violation.describe() + "\n";
    }
  }
  EXPECT_GT(files, 50) << "the tree was not found at " << src;
  EXPECT_EQ(found, "");
}

struct IncludeCase {
  const char* name;
  const char* file;
  const char* text;
  std::vector<std::string> found;  // IncludeViolation::describe() of each
};

class IncludeRules : public ::testing::TestWithParam<IncludeCase> {};

TEST_P(IncludeRules, NameEveryForbiddenIncludeWithItsLine) {
  std::vector<std::string> found;
  for (const IncludeViolation& violation : check_includes(GetParam().file, GetParam().text)) {
    found.push_back(violation.describe());
  }
  EXPECT_EQ(found, GetParam().found);
}

INSTANTIATE_TEST_SUITE_P(
    Layers, IncludeRules,
    ::testing::Values(
        IncludeCase{"EachLayerIncludesItsOwnAndTheOnesBelow",
                    "screens/intro.cpp",
                    "#include \"screens/intro.h\"\n#include <string>\n"
                    "#include \"console/console.h\"\n  #  include \"game/game_state.h\"\n",
                    {}},
        IncludeCase{"ALayerAbove",
                    "game/frame.cpp",
                    "#include \"game/frame.h\"\n\n#include \"screens/intro.h\"\n",
                    {"src/game/frame.cpp:3: includes screens/intro.h: game may include only its "
                     "own folders and console"}},
        IncludeCase{"TheHostFromTheCore",
                    "console/input_devices.h",
                    "#pragma once\n#include \"host/gamepad/gamepads.h\"\n",
                    {"src/console/input_devices.h:2: includes host/gamepad/gamepads.h: console may "
                     "include only its own folders"}},
        IncludeCase{"SdlFromTheCore",
                    "game/weapons.cpp",
                    "#include <SDL.h>\n",
                    {"src/game/weapons.cpp:1: includes SDL.h: game uses no SDL"}},
        IncludeCase{"TheProgramFrameTakesTheHostAndItsFolders",
                    "main/machine.cpp",
                    "#include \"host/terminal/terminal.h\"\n#include \"host/window/window.h\"\n"
                    "#include <SDL.h>\n",
                    {}},
        IncludeCase{"TheProgramFrameFromTheHost",
                    "host/terminal/terminal.cpp",
                    "#include \"console/display.h\"\n#include \"main/machine.h\"\n",
                    {"src/host/terminal/terminal.cpp:2: includes main/machine.h: host/terminal may "
                     "include only its own folders and console, host/system"}},
        IncludeCase{"TheRasterUsesNoSdlAndNoWindowOrTerminal",
                    "host/raster/rasteriser.cpp",
                    "#include \"host/raster/font.h\"\n#include <SDL.h>\n"
                    "#include \"host/window/window.h\"\n#include \"host/terminal/grid.h\"\n",
                    {"src/host/raster/rasteriser.cpp:2: includes SDL.h: host/raster uses no SDL",
                     "src/host/raster/rasteriser.cpp:3: includes host/window/window.h: host/raster "
                     "may include only its own folders and console",
                     "src/host/raster/rasteriser.cpp:4: includes host/terminal/grid.h: host/raster "
                     "may include only its own folders and console"}},
        IncludeCase{"AHostFolderTakesItsSubFolders",
                    "host/raster/generators/font_gen.cpp",
                    "#include \"host/raster/font.h\"\n#include \"console/cp437.h\"\n"
                    "#include \"host/terminal/grid.h\"\n",
                    {"src/host/raster/generators/font_gen.cpp:3: includes host/terminal/grid.h: "
                     "host/raster may include only its own folders and console"}},
        IncludeCase{"TheWindowDrawsThroughTheRasterOnSdlAndDrivesTheGamepads",
                    "host/window/window.cpp",
                    "#include \"host/raster/rasteriser.h\"\n#include \"host/system/clock.h\"\n"
                    "#include \"host/sdl/sdl_session.h\"\n#include <SDL.h>\n"
                    "#include \"host/gamepad/gamepads.h\"\n",
                    {}},
        IncludeCase{"TheWindowTakesNothingOfTheTerminal",
                    "host/window/window_keys.cpp",
                    "#include \"host/terminal/key_decoder.h\"\n",
                    {"src/host/window/window_keys.cpp:1: includes host/terminal/key_decoder.h: "
                     "host/window may include only its own folders and console, host/system, "
                     "host/raster, host/sdl, host/gamepad"}},
        IncludeCase{"TheSystemFolderIncludesNoOtherHostFolder",
                    "host/system/signal_handlers.cpp",
                    "#include \"host/system/wake_pipe.h\"\n#include \"host/terminal/terminal.h\"\n",
                    {"src/host/system/signal_handlers.cpp:2: includes host/terminal/terminal.h: "
                     "host/system may include only its own folders and console"}},
        IncludeCase{"TheBrowserPageUsesNoDeviceOfThisMachine",
                    "web/page/page_machine.cpp",
                    "#include \"host/raster/rasteriser.h\"\n#include \"host/sdl/sdl_session.h\"\n",
                    {"src/web/page/page_machine.cpp:2: includes host/sdl/sdl_session.h: web may "
                     "include only its own folders and console, game, screens, main, host/raster, "
                     "host/synth"}},
        IncludeCase{"NothingStandsDirectlyInHost",
                    "host/terminal.cpp",
                    "#include \"console/display.h\"\n",
                    {"src/host/terminal.cpp: no layer rule names its folder"}},
        IncludeCase{"AFolderWithoutARule",
                    "tools/dump.cpp",
                    "#include \"console/console.h\"\n",
                    {"src/tools/dump.cpp: no layer rule names its folder"}},
        IncludeCase{"CommentsAndStringsAreNotIncludes",
                    "console/strings.cpp",
                    "// #include \"host/terminal.h\"\nconst char* s = \"#include <SDL.h>\";\n",
                    {}}),
    ByName());

}  // namespace
}  // namespace zorb::testing
