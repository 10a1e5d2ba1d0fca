#include "vt/frame_encoder.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "support/terminal/vterm_screen.h"

namespace zorb::host {
namespace {

using testing::VtermScreen;

TerminalGrid blank_grid() {
  TerminalGrid grid;
  grid.fill(TerminalCell{32, kAnyForeground, 0});
  return grid;
}

int count(const std::string& text, const std::string& part) {
  int n = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++n;
  }
  return n;
}

// An encoder that has written the blank screen once, as every run begins: what it writes next
// is the change alone.
struct AfterABlankScreen {
  explicit AfterABlankScreen(bool truecolor = false) : encoder(true, truecolor) { encode(); }
  // What the encoder writes for the grid as it stands now.
  std::string encode() {
    std::string out;
    encoder.encode(grid, out);
    return out;
  }

  TerminalGrid grid = blank_grid();
  FrameEncoder encoder;
};

TEST(FrameEncoder, AFirstEncodeWritesEveryCellAndASecondNothing) {
  FrameEncoder encoder(true, false);
  TerminalGrid grid = blank_grid();
  cell_at(grid, 25, 80) = TerminalCell{'Z', 15, 1};
  std::string out;
  encoder.encode(grid, out);
  EXPECT_EQ(count(out, " "), 25 * 80 - 1);
  VtermScreen screen(25, 80);
  screen.feed("\x1b[?7l" + out);
  EXPECT_EQ(screen.cell(25, 80).glyph, "Z");
  std::string again;
  encoder.encode(grid, again);
  EXPECT_EQ(again, "");
}

TEST(FrameEncoder, RunsOfTheSameColoursAreWrittenTogether) {
  AfterABlankScreen run(true);
  // Red, green, red down one column: in reading order that would be three colour changes.
  cell_at(run.grid, 5, 1) = TerminalCell{'A', 12, 0};
  cell_at(run.grid, 6, 1) = TerminalCell{'B', 10, 0};
  cell_at(run.grid, 7, 1) = TerminalCell{'C', 12, 0};
  const std::string out = run.encode();
  EXPECT_EQ(count(out, "\x1b[38;2;"), 2);
  VtermScreen screen(25, 80);
  screen.feed(out);
  EXPECT_EQ(screen.cell(5, 1).glyph + screen.cell(6, 1).glyph + screen.cell(7, 1).glyph, "ABC");
  EXPECT_EQ(screen.cell(6, 1).fg, VtermScreen::cga(10));
  EXPECT_EQ(screen.cell(7, 1).fg, VtermScreen::cga(12));
}

TEST(FrameEncoder, AfterTheLastColumnTheNextRunIsPlacedAgain) {
  AfterABlankScreen run;
  cell_at(run.grid, 3, 80) = TerminalCell{'X', 7, 0};
  cell_at(run.grid, 4, 1) = TerminalCell{'Y', 7, 0};
  const std::string out = run.encode();
  VtermScreen screen(25, 80);
  screen.feed("\x1b[?7l\x1b[3;80H" + out);
  EXPECT_EQ(screen.cell(3, 80).glyph, "X");
  EXPECT_EQ(screen.cell(4, 1).glyph, "Y");
}

// Whether what follows the glyph's bytes, if anything, names the column it goes to.
bool nothing_relies_on_its_width(const std::string& out, std::string_view glyph) {
  for (std::size_t at = out.find(glyph); at != std::string::npos; at = out.find(glyph, at + 1)) {
    const std::string after = out.substr(at + glyph.size());
    if (after.empty()) continue;
    const std::size_t final_byte = after.find_first_not_of("0123456789;", 2);
    if (!after.starts_with("\x1b[") || final_byte == std::string::npos) return false;
    if (after[final_byte] != 'G' && after[final_byte] != 'H') return false;
  }
  return true;
}

// Two runs of other colours side by side, the first a glyph: after a glyph that CJK set-ups draw
// two columns wide (the cow's box corner and eye, a shade) nothing relies on where the cursor
// went; after ASCII and the glyphs of narrow width (the gunner's face and triangle) the next run
// follows at once, with no move.
TEST(FrameEncoder, OnlyAGlyphSomeTerminalsDrawWideMakesTheNextRunNameItsColumn) {
  const GlyphTable glyphs(true);
  for (const std::uint8_t code : std::initializer_list<std::uint8_t>{65, 2, 16, 212, 167, 177}) {
    AfterABlankScreen run;
    cell_at(run.grid, 9, 20) = TerminalCell{code, 10, 0};
    cell_at(run.grid, 9, 21) = TerminalCell{'x', 12, 0};
    const std::string out = run.encode();
    if (cp437_may_draw_wide(code)) {
      EXPECT_TRUE(nothing_relies_on_its_width(out, glyphs[code])) << int{code} << ": " << out;
    } else {
      EXPECT_EQ(out, "\x1b[9;20H\x1b[92m" + std::string(glyphs[code]) + "\x1b[91mx") << int{code};
    }
    VtermScreen screen(25, 80);
    screen.feed(out);
    EXPECT_EQ(screen.cell(9, 20).glyph, std::string(glyphs[code])) << int{code};
    EXPECT_EQ(screen.cell(9, 21).glyph, "x") << int{code};
  }
}

TEST(FrameEncoder, ForgetMakesTheNextEncodeNameBothColoursAndEveryCell) {
  AfterABlankScreen run;
  run.encoder.forget();
  const std::string out = run.encode();
  EXPECT_TRUE(out.starts_with("\x1b[H\x1b[40m")) << out.substr(0, 12);
  EXPECT_EQ(count(out, " "), 25 * 80);
}

}  // namespace
}  // namespace zorb::host
