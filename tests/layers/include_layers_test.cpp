/*
 * Holds the source tree to the rules on which folder may include which, and tests the checker that
 * applies them. One test walks src/ and passes each source's path and text to check_includes(),
 * whose findings must come to nothing. Another asks may_include() about pairs of folders directly.
 * The parameterised suite gives check_includes() short made-up sources and compares the messages
 * word for word, so a change to a folder's rule, or to the order of the folders in it, can call
 * for new expected texts here.
 */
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

// Binary mode keeps the bytes as stored. A carriage return at the end of a line does no harm,
// because the checker reads an include only up to its closing quote or bracket. An empty file
// gives an empty string.
std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The extension is compared exactly and with its dot, so a.h and a.cpp are taken while a.hpp or
// a.H would be passed over.
bool is_source(const fs::path& path) {
  return path.extension() == ".cpp" || path.extension() == ".h";
}

TEST(IncludeLayers, NoSourceIncludesWhatItsFolderMayNot) {
  const fs::path src = fs::path(ZORBELLION_SOURCE_DIR) / "src";
  int files = 0;
  std::string found;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(src)) {
    // The walk yields the folders themselves as well as the files in them; it goes down into them
    // on its own, so skipping the entry here loses nothing.
    if (!entry.is_regular_file() || !is_source(entry.path())) continue;
    ++files;
    // The rules name folders relative to src/ with forward slashes, so the path must have that
    // form on every platform: src/game/frame.cpp becomes game/frame.cpp, and its folder, game,
    // picks the rule.
    const std::string file = entry.path().lexically_relative(src).generic_string();
    for (const IncludeViolation& violation : check_includes(file, read_file(entry.path()))) {
      // Gathers the breaches instead of stopping at the first, so one run lists them all, a line
      // for each.
      found += violation.describe() + "\n";
    }
  }
  // A walk that met no sources would find no breach either and pass; the count keeps that from
  // looking like success.
  EXPECT_GT(files, 50) << "the tree was not found at " << src;
  // Comparing with the empty string, rather than testing for emptiness, makes a failure print the
  // whole list.
  EXPECT_EQ(found, "");
}

// However the rules of the folders change: the core, the run frame and the libraries the front
// ends share include no shell, and no shell includes another's files.
TEST(IncludeLayers, NoShellIsIncludedByTheCoreTheRunFrameOrAnotherShell) {
  for (const std::string_view shell : kShells) {
    // The rule of the deepest matching folder decides. That is why linux/system and windows/system
    // are listed by their full names: linux may include terminal and window, but linux/system has
    // a rule of its own that admits just ports and console.
    for (const std::string_view below : {"ports", "console", "game", "screens", "frame", "pixels",
                                         "synth", "vt", "linux/system", "windows/system"}) {
      // The answer is also false for a folder that no rule covers, so a name in this list says
      // something only while a rule exists for it.
      EXPECT_FALSE(may_include(below, shell)) << below << " may include " << shell;
    }
    // The inner loop runs over the same list, so two shells are tried in both directions, and a
    // shell paired with itself must be allowed.
    for (const std::string_view other : kShells) {
      EXPECT_EQ(may_include(shell, other), other == shell) << shell << " and " << other;
    }
  }
  // The true answers in the loop come from a folder including its own files; this one comes from
  // the list of folders in the rule for terminal.
  EXPECT_TRUE(may_include("terminal", "frame")) << "a shell takes the frame";
}

// One made-up source and the messages it must give. Nothing is read from disk, so neither the file
// nor the headers it names need to exist.
struct IncludeCase {
  const char* name;
  // Relative to src/, as in the walk over the tree. The folder part picks the rule, and the whole
  // path returns in the message with "src/" before it.
  const char* file;
  const char* text;
  // In the order of the lines, and empty when all is allowed. A file in a folder without a rule
  // gives a single message with no line number, whatever its text includes.
  std::vector<std::string> found;  // IncludeViolation::describe() of each
};

class IncludeRules : public ::testing::TestWithParam<IncludeCase> {};

// Passes path and text straight to the checker. A quoted header is judged by its folder; one in
// angle brackets matters only if its name starts with SDL and the rule does not allow SDL, so
// <string> passes everywhere.
TEST_P(IncludeRules, NameEveryForbiddenIncludeWithItsLine) {
  std::vector<std::string> found;
  for (const IncludeViolation& violation : check_includes(GetParam().file, GetParam().text)) {
    found.push_back(violation.describe());
  }
  // The vectors are compared whole, so a missing, extra or reordered message fails, as does a
  // change in the wording.
  EXPECT_EQ(found, GetParam().found);
}

// A message names the folder of the rule, not of the file: a breach in
// pixels/generators/font_gen.cpp speaks of pixels. A folder's own sub-folders need no mention in
// its rule, so linux/program.cpp may take linux/audio, but a sub-folder with its own rule gains
// nothing from its parent, so windows/gamepad may not take windows/system. Rules match from the
// start of the path, so host/terminal is not terminal, and main.cpp has no folder to match. Blanks
// around the # are skipped, while a line that starts with // or with code is no include.
INSTANTIATE_TEST_SUITE_P(
    Layers, IncludeRules,
    ::testing::Values(
        IncludeCase{"EachLayerIncludesItsOwnAndTheOnesBelow",
                    "screens/intro.cpp",
                    "#include \"screens/intro.h\"\n#include <string>\n"
                    "#include \"console/console.h\"\n  #  include \"game/game_state.h\"\n"
                    "#include \"ports/display.h\"\n",
                    {}},
        IncludeCase{"ALayerAbove",
                    "game/frame.cpp",
                    "#include \"game/frame.h\"\n\n#include \"screens/intro.h\"\n",
                    {"src/game/frame.cpp:3: includes screens/intro.h: game may include only its "
                     "own folders and ports, console"}},
        IncludeCase{"TheConsoleFromThePorts",
                    "ports/key_source.h",
                    "#pragma once\n#include \"console/program_end.h\"\n",
                    {"src/ports/key_source.h:2: includes console/program_end.h: ports may include "
                     "only its own folders"}},
        IncludeCase{
            "ADeviceFromTheCore",
            "console/input_devices.h",
            "#pragma once\n#include \"linux/gamepad/gamepads.h\"\n",
            {"src/console/input_devices.h:2: includes linux/gamepad/gamepads.h: console may "
             "include only its own folders and ports"}},
        IncludeCase{"SdlFromTheCore",
                    "game/weapons.cpp",
                    "#include <SDL.h>\n",
                    {"src/game/weapons.cpp:1: includes SDL.h: game uses no SDL"}},
        IncludeCase{"TheLinuxProgramTakesTheShellsTheFrameAndItsOwnFolders",
                    "linux/program.cpp",
                    "#include \"terminal/terminal.h\"\n#include \"window/window_loop.h\"\n"
                    "#include \"linux/audio/audio_output.h\"\n#include \"frame/run_ends.h\"\n"
                    "#include <SDL.h>\n",
                    {}},
        IncludeCase{"TheLinuxProgramTakesNothingOfThePage",
                    "linux/program.cpp",
                    "#include \"page/dom_keys.h\"\n",
                    {"src/linux/program.cpp:1: includes page/dom_keys.h: linux may include only "
                     "its own folders and ports, console, game, screens, frame, pixels, synth, vt, "
                     "terminal, window"}},
        IncludeCase{"TheLinuxProgramFromAShell",
                    "terminal/terminal.cpp",
                    "#include \"ports/display.h\"\n#include \"linux/program.h\"\n",
                    {"src/terminal/terminal.cpp:2: includes linux/program.h: terminal may include "
                     "only its own folders and ports, console, frame, vt, linux/system, linux/sdl, "
                     "linux/audio, linux/gamepad"}},
        IncludeCase{"ThePortableLibrariesTakeOnlyTheCore",
                    "pixels/rasteriser.cpp",
                    "#include \"pixels/font.h\"\n#include <SDL.h>\n"
                    "#include \"window/sdl_window.h\"\n#include \"vt/terminal_grid.h\"\n"
                    "#include \"linux/system/monotonic_clock.h\"\n",
                    {"src/pixels/rasteriser.cpp:2: includes SDL.h: pixels uses no SDL",
                     "src/pixels/rasteriser.cpp:3: includes window/sdl_window.h: pixels may "
                     "include only its own folders and ports, console",
                     "src/pixels/rasteriser.cpp:4: includes vt/terminal_grid.h: pixels may "
                     "include only its own folders and ports, console",
                     "src/pixels/rasteriser.cpp:5: includes linux/system/monotonic_clock.h: "
                     "pixels may include only its own folders and ports, console"}},
        IncludeCase{"AFolderTakesItsSubFolders",
                    "pixels/generators/font_gen.cpp",
                    "#include \"pixels/font.h\"\n#include \"console/cp437.h\"\n"
                    "#include \"vt/glyph_table.h\"\n",
                    {"src/pixels/generators/font_gen.cpp:3: includes vt/glyph_table.h: pixels may "
                     "include only its own folders and ports, console"}},
        IncludeCase{"TheWindowDrawsThroughThePixelsOnSdlAndDrivesTheGamepads",
                    "window/sdl_window.cpp",
                    "#include \"pixels/rasteriser.h\"\n#include \"linux/system/run_log.h\"\n"
                    "#include \"linux/sdl/sdl_session.h\"\n#include <SDL.h>\n"
                    "#include \"linux/gamepad/gamepads.h\"\n#include \"frame/run_ends.h\"\n",
                    {}},
        IncludeCase{"AShellTakesNothingOfAnotherShell",
                    "window/window_keys.cpp",
                    "#include \"terminal/terminal_keys.h\"\n#include \"page/dom_keys.h\"\n",
                    {"src/window/window_keys.cpp:1: includes terminal/terminal_keys.h: window may "
                     "include only its own folders and ports, console, frame, pixels, "
                     "linux/system, linux/sdl, linux/audio, linux/gamepad",
                     "src/window/window_keys.cpp:2: includes page/dom_keys.h: window may include "
                     "only its own folders and ports, console, frame, pixels, linux/system, "
                     "linux/sdl, linux/audio, linux/gamepad"}},
        IncludeCase{"TheTerminalsEncodingsTakeNothingOfTheTty",
                    "vt/frame_encoder.cpp",
                    "#include \"vt/sgr.h\"\n#include \"terminal/terminal.h\"\n",
                    {"src/vt/frame_encoder.cpp:2: includes terminal/terminal.h: vt may include "
                     "only its own folders and ports, console"}},
        IncludeCase{"TheSystemFolderIncludesNoOtherLinuxFolder",
                    "linux/system/signal_handlers.cpp",
                    "#include \"linux/system/wake_pipe.h\"\n#include \"linux/sdl/sdl_api.h\"\n",
                    {"src/linux/system/signal_handlers.cpp:2: includes linux/sdl/sdl_api.h: "
                     "linux/system may include only its own folders and ports, console"}},
        IncludeCase{"ThePageTakesNothingOfTheLinuxSide",
                    "page/browser/page_shell.cpp",
                    "#include \"pixels/pixel_display.h\"\n#include \"frame/run_ends.h\"\n"
                    "#include \"linux/sdl/sdl_session.h\"\n#include \"window/window_loop.h\"\n",
                    {"src/page/browser/page_shell.cpp:3: includes linux/sdl/sdl_session.h: page "
                     "may include only its own folders and ports, console, game, screens, frame, "
                     "pixels, synth",
                     "src/page/browser/page_shell.cpp:4: includes window/window_loop.h: page "
                     "may include only its own folders and ports, console, game, screens, frame, "
                     "pixels, synth"}},
        IncludeCase{"TheWindowsConsoleTakesTheTerminalsEncodingsButNoLinuxFileOrOtherShell",
                    "windows/console/console_display.cpp",
                    "#include \"vt/frame_encoder.h\"\n#include \"windows/system/run_log.h\"\n"
                    "#include \"linux/system/run_log.h\"\n#include \"terminal/terminal.h\"\n",
                    {"src/windows/console/console_display.cpp:3: includes linux/system/run_log.h: "
                     "windows/console may include only its own folders and ports, console, frame, "
                     "vt, windows/system, windows/gamepad",
                     "src/windows/console/console_display.cpp:4: includes terminal/terminal.h: "
                     "windows/console may include only its own folders and ports, console, frame, "
                     "vt, windows/system, windows/gamepad"}},
        IncludeCase{"TheWindowsSystemFolderTakesOnlyTheMachine",
                    "windows/system/windows_clock.cpp",
                    "#include \"ports/clock.h\"\n#include \"windows/console/console_keys.h\"\n",
                    {"src/windows/system/windows_clock.cpp:2: includes windows/console/"
                     "console_keys.h: windows/system may include only its own folders and ports, "
                     "console"}},
        IncludeCase{"TheWindowsGamepadsTakeOnlyTheMachineAndNoneOfSdlsGamepads",
                    "windows/gamepad/xinput_pads.cpp",
                    "#include \"console/polled_pads.h\"\n#include \"linux/gamepad/gamepads.h\"\n"
                    "#include \"windows/system/run_log.h\"\n",
                    {"src/windows/gamepad/xinput_pads.cpp:2: includes linux/gamepad/gamepads.h: "
                     "windows/gamepad may include only its own folders and ports, console",
                     "src/windows/gamepad/xinput_pads.cpp:3: includes windows/system/run_log.h: "
                     "windows/gamepad may include only its own folders and ports, console"}},
        IncludeCase{"NothingStandsDirectlyInSrc",
                    "main.cpp",
                    "#include \"linux/program.h\"\n",
                    {"src/main.cpp: no layer rule names its folder"}},
        IncludeCase{"AFolderWithoutARule",
                    "host/terminal/terminal.cpp",
                    "#include \"ports/display.h\"\n",
                    {"src/host/terminal/terminal.cpp: no layer rule names its folder"}},
        IncludeCase{"CommentsAndStringsAreNotIncludes",
                    "console/strings.cpp",
                    "// #include \"terminal/terminal.h\"\nconst char* s = \"#include <SDL.h>\";\n",
                    {}}),
    ByName());

}  // namespace
}  // namespace zorb::testing
