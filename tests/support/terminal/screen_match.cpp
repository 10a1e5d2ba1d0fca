/*
 * Compares copied terminal screens with an expected screen cell by cell and words the differences
 * for a GoogleTest failure. A shot is copied out of the emulator first, so bytes fed later cannot
 * change what is compared. One check judges a single shot, the other searches a series of shots
 * for both phases of each blinking cell. Both map expected columns to terminal columns in the same
 * way and send differences through one counter, which decides the result.
 */
#include "support/terminal/screen_match.h"

#include <sstream>

namespace zorb::testing {

namespace {

constexpr int kMaxReported = 12;

// The terminal columns an expected cell takes: its glyph's, and at 40 columns a blank beside it.
int terminal_col(const ExpectedScreen& expected, int col) {
  // At 40 columns, expected column 1 lands on terminal column 1 and column 40 on 79, which leaves
  // 80 for the last blank.
  return expected.width == 40 ? 2 * col - 1 : col;
}

// Default colours pass in truecolor mode too, because VtermScreen does not mark a default colour
// as indexed.
bool colour_form_fits(const ScreenCell& seen, ColourMode mode) {
  if (mode == ColourMode::kTruecolor) return !seen.fg_indexed && !seen.bg_indexed;
  // Sixteen colours: indexed or default, never 24-bit.
  return (seen.fg_indexed || seen.fg_default) && (seen.bg_indexed || seen.bg_default);
}

// The foreground is ignored, since a space does not show it. The right half of a wide glyph is an
// empty string and so does not count as blank.
bool shows_blank(const ScreenCell& seen, int bg) {
  return seen.glyph == " " && seen.bg == VtermScreen::cga(bg);
}

bool shows_glyph(const ScreenCell& seen, const ExpectedCell& want) {
  return (want.any_glyph() ? seen.glyph != " " : seen.glyph == want.glyph) &&
         seen.fg == VtermScreen::cga(want.seen_fg()) && seen.bg == VtermScreen::cga(want.seen_bg());
}

bool cell_fits(const ScreenCell& seen, const ExpectedCell& want, ColourMode mode,
               BlinkPhase phase) {
  // A seen space skips this test, so a blank may have its background in either colour form.
  if (seen.glyph != " " && !colour_form_fits(seen, mode)) return false;
  if (want.blank()) return shows_blank(seen, want.seen_bg());
  // A space is accepted here because shows_glyph below would refuse it for an any-glyph cell.
  if (want.any_glyph() && shows_blank(seen, want.seen_bg())) return true;
  if (want.blinks() && phase == BlinkPhase::kEither && shows_blank(seen, want.seen_bg())) {
    return true;
  }
  return shows_glyph(seen, want);
}

std::string describe(const ScreenCell& seen) {
  std::ostringstream out;
  out << '"' << seen.glyph << "\" fg " << std::hex << int(seen.fg.r) << ',' << int(seen.fg.g) << ','
      << int(seen.fg.b) << " bg " << int(seen.bg.r) << ',' << int(seen.bg.g) << ','
      << int(seen.bg.b) << std::dec << (seen.fg_indexed ? " fg#" : "")
      << (seen.bg_indexed ? " bg#" : "");
  return out.str();
}

std::string describe(const ExpectedCell& want) {
  return '"' + want.glyph + "\" " + std::to_string(want.fg) + "/" + std::to_string(want.bg);
}

void report(std::ostringstream& out, int& count, int row, int col, const std::string& what) {
  // The count goes on past the limit, so the failure names the full number of differences but
  // details only the first 12.
  if (++count <= kMaxReported) out << "\n  row " << row << " col " << col << ": " << what;
}

std::string row_texts(const ScreenShot& shot) {
  std::string text = "\nscreen:";
  for (int row = 1; row <= shot.rows; ++row) {
    text += "\n" + std::string(row < 10 ? " " : "") + std::to_string(row) + "|";
    for (int col = 1; col <= shot.cols; ++col) text += shot.at(row, col).glyph;
  }
  return text;
}

}  // namespace

ScreenShot ScreenShot::of(const VtermScreen& screen) {
  ScreenShot shot{screen.rows(), screen.cols(), {}};
  shot.cells.reserve(static_cast<std::size_t>(shot.rows * shot.cols));
  // Row by row, the order in which ScreenShot::at computes its index.
  for (int row = 1; row <= shot.rows; ++row) {
    for (int col = 1; col <= shot.cols; ++col) shot.cells.push_back(screen.cell(row, col));
  }
  return shot;
}

::testing::AssertionResult shows(const ScreenShot& shot, const ExpectedScreen& expected,
                                 ColourMode mode, BlinkPhase phase) {
  std::ostringstream out;
  int count = 0;
  // Expected rows below the shot's last one are skipped. Columns have no such limit and at()
  // checks no bounds, so the shot must be at least as wide as the expected screen, or 80 columns
  // for a width of 40.
  for (int row = 1; row <= kExpectedRows && row <= shot.rows; ++row) {
    if (!expected.is_checked(row)) continue;
    for (int col = 1; col <= expected.width; ++col) {
      const ExpectedCell& want = expected.at(row, col);
      const int at = terminal_col(expected, col);
      const ScreenCell& seen = shot.at(row, at);
      if (!cell_fits(seen, want, mode, phase)) {
        report(out, count, row, at, "want " + describe(want) + ", seen " + describe(seen));
      }
      if (expected.width == 40 && !shows_blank(shot.at(row, at + 1), want.seen_bg())) {
        report(out, count, row, at + 1,
               "want the blank beside, seen " + describe(shot.at(row, at + 1)));
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << count << " cells differ:" << out.str() << row_texts(shot);
}

::testing::AssertionResult blinks(const std::vector<ScreenShot>& shots,
                                  const ExpectedScreen& expected) {
  std::ostringstream out;
  int count = 0;
  for (int row = 1; row <= kExpectedRows; ++row) {
    if (!expected.is_checked(row)) continue;
    for (int col = 1; col <= expected.width; ++col) {
      const ExpectedCell& want = expected.at(row, col);
      if (!want.blinks() || want.blank()) continue;
      const int at = terminal_col(expected, col);
      bool glyph = false;
      bool blank = false;
      // The two phases may come from any shots in any order. Each shot must contain every checked
      // row.
      for (const ScreenShot& shot : shots) {
        glyph = glyph || shows_glyph(shot.at(row, at), want);
        blank = blank || shows_blank(shot.at(row, at), want.seen_bg());
      }
      if (!glyph || !blank) {
        // A cell that showed neither phase is reported as a glyph never shown.
        report(out, count, row, at, glyph ? "never blanked" : "glyph never shown");
      }
    }
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " cells do not blink in " << shots.size() << " shots:" << out.str();
}

}  // namespace zorb::testing
