/*
 * Drives a text screen of 25 rows, 40 or 80 columns and several pages, reading cells and cursor
 * back from the screen and whole pictures from a recording display. Writing changes the active
 * page, while refresh sends a picture of the visible page when something about it has changed.
 * Rows 1 to 24 scroll as one area and row 25 stays put. The fixture calls init_screen before a
 * test body uses the screen, and the parameter tables for placement, tabs, control bytes, colours
 * and failing calls build on that fixture.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "console/runtime_error.h"
#include "console/sound.h"
#include "support/manual_clock.h"
#include "support/param_names.h"

namespace zorb {
namespace {

// Keeps every picture it was asked to show, and counts those it was asked to show soon.
class RecordingDisplay final : public Display {
 public:
  void show(const Picture& picture) override { shown.push_back(picture); }
  void show_soon(const Picture& picture) override {
    // Goes through show as well, so shown holds both kinds of request and soon tells how many were
    // of this kind.
    ++soon;
    show(picture);
  }
  void release(int, int) override {}

  std::vector<Picture> shown;
  int soon = 0;
};

class CountingBeeper final : public Beeper {
 public:
  void beep() override {
    ++beeps;
    // Runs while the beep is being made, so a test can look at the display at that very moment;
    // left empty, it is skipped.
    if (on_beep) on_beep();
  }
  int beeps = 0;
  std::function<void()> on_beep;
};

// The characters of one row of a page, as a person would read them.
std::string row_text(const TextScreen& screen, int row, int page = -1) {
  if (page < 0) page = screen.active_page();
  std::string text;
  // Rows and columns count from 1. Trailing blanks are kept, so the text is as long as the screen
  // is wide.
  for (int col = 1; col <= screen.width(); ++col) {
    text += static_cast<char>(screen.cell(page, row, col).code);
  }
  return text;
}

std::string blanks(int n) {
  return std::string(static_cast<std::size_t>(n), ' ');
}

std::string letters(int n) {
  std::string text;
  // After z the letters begin again: the 41st has i = 40, and 40 % 26 = 14 gives 'o'.
  for (int i = 0; i < n; ++i) text += static_cast<char>('a' + i % 26);
  return text;
}

// The column may be width + 1: after a character in the last column the cursor rests past the
// edge, and the wrap waits for the next character.
struct Cursor {
  int row;
  int col;
  friend bool operator==(const Cursor&, const Cursor&) = default;
};

Cursor cursor_of(const TextScreen& screen) {
  return {screen.cursor_row(), screen.cursor_col()};
}

// GoogleTest finds this by its name and uses it to print cursors in failure messages.
void PrintTo(const Cursor& c, std::ostream* os) {
  *os << "(" << c.row << ", " << c.col << ")";
}

class TextScreenTest : public ::testing::Test {
 protected:
  TextScreenTest() { screen.init_screen(); }

  // Writes "row N" at the start of each row, row 25 included, to follow what scrolls.
  void label_rows() {
    for (int row = 1; row <= 25; ++row) {
      screen.set_cursor(row, 1);
      screen.write_text("row " + std::to_string(row));
    }
  }

  // Declared before the screen that is built on it, since members are made in this order and
  // destroyed in reverse.
  RecordingDisplay display;
  TextScreen screen{display};
};

TEST_F(TextScreenTest, InitScreenFindsEightyColumnsPageZeroAndTheTopLeftCursor) {
  EXPECT_EQ(screen.width(), 80);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 0);
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
  EXPECT_EQ(screen.attribute(), 7);
}

struct PlacementCase {
  const char* name;
  int width;
  Cursor start;
  std::string text;
  bool line;  // write_line rather than write_text
  // Where the text is found afterwards, so text written on row 24 is looked for on row 23 when the
  // area has scrolled.
  Cursor landed;
  Cursor end;
  bool scrolls = false;
};

class Placement : public TextScreenTest, public ::testing::WithParamInterface<PlacementCase> {};

// Text that fits between the cursor and the right edge stays on its row. Otherwise it starts at
// column 1 of the next row, unless it is at column 1 already, where it simply wraps. Three
// characters from column 79 would end at 81, so they go to row 4; two end at 80 and stay.
TEST_P(Placement, TextLandsWhereTheFitRuleSays) {
  const PlacementCase& c = GetParam();
  screen.set_width(c.width);
  screen.set_cursor(8, 1);
  screen.write_text("M");  // a mark that moves up a row when the area scrolls
  screen.set_cursor(c.start.row, c.start.col);
  c.line ? screen.write_line(c.text) : screen.write_text(c.text);
  EXPECT_EQ(cursor_of(screen), c.end);
  const std::string row = row_text(screen, c.landed.row);
  const auto landed = static_cast<std::size_t>(c.landed.col);  // the row is ASCII here
  // Compares the part on the first row: 100 letters from column 1 at width 80 give min(100, 80) =
  // 80, and the 20 that wrap are covered by the expected cursor at column 21.
  const auto fits = std::min(c.text.size(), static_cast<std::size_t>(c.width) - landed + 1);
  EXPECT_EQ(row.substr(landed - 1, fits), c.text.substr(0, fits));
  EXPECT_EQ(screen.cell(0, c.scrolls ? 7 : 8, 1).code, 'M');
}

// A full row leaves the cursor past its edge, so 80 letters on row 24 and a line end scroll once,
// not twice. Going on from row 25 scrolls rows 1 to 24 and continues on row 24, while text already
// written on row 25 stays there.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, Placement,
    ::testing::Values(
        PlacementCase{
            "FullRowThenLineEndAdvancesOneRow", 80, {5, 1}, letters(80), true, {5, 1}, {6, 1}},
        PlacementCase{"FullRow24ThenLineEndScrollsOnce",
                      80,
                      {24, 1},
                      letters(80),
                      true,
                      {23, 1},
                      {24, 1},
                      true},
        PlacementCase{
            "LastColumnLeavesTheCursorPastTheEdge", 80, {3, 80}, "x", false, {3, 80}, {3, 81}},
        PlacementCase{
            "ThreeFromColumn79StartOnTheNextRow", 80, {3, 79}, "abc", false, {4, 1}, {4, 4}},
        PlacementCase{"TwoFromColumn79FitExactly", 80, {3, 79}, "ab", false, {3, 79}, {3, 81}},
        PlacementCase{
            "LongTextFromColumnOneWraps", 80, {10, 1}, letters(100), false, {10, 1}, {11, 21}},
        PlacementCase{"LongTextElsewhereStartsAtColumnOne",
                      80,
                      {10, 2},
                      letters(90),
                      false,
                      {11, 1},
                      {12, 11}},
        PlacementCase{"BottomRowTextThatEndsInTimeNeverScrolls",
                      80,
                      {25, 75},
                      "abcde",
                      false,
                      {25, 75},
                      {25, 80}},
        PlacementCase{"BottomRowLineEndScrollsAndStaysOnRow24",
                      80,
                      {25, 75},
                      "abcde",
                      true,
                      {25, 75},
                      {24, 1},
                      true},
        PlacementCase{"BottomRowTextThatDoesNotFitGoesToRow24",
                      80,
                      {25, 78},
                      "abcde",
                      false,
                      {24, 1},
                      {24, 6},
                      true},
        PlacementCase{"FortyColumnsFullRow", 40, {2, 1}, letters(40), false, {2, 1}, {2, 41}},
        PlacementCase{"FortyColumnsFitRule", 40, {2, 38}, "abcd", false, {3, 1}, {3, 5}}),
    testing::ByName());

TEST_F(TextScreenTest, PastTheEdgeTheNextCharacterWrapsAndEmptyTextMovesNothing) {
  screen.set_cursor(7, 80);
  screen.write_text("x");
  screen.write_text("");
  // The empty write must not set off the waiting wrap; the y then does, and lands on row 8.
  EXPECT_EQ(cursor_of(screen), (Cursor{7, 81}));
  screen.write_text("y");
  EXPECT_EQ(screen.cell(0, 8, 1).code, 'y');
  EXPECT_EQ(cursor_of(screen), (Cursor{8, 2}));
}

TEST_F(TextScreenTest, EmptyTextNeverMovesTheCursor) {
  screen.set_cursor(12, 40);
  screen.write_text("");
  EXPECT_EQ(cursor_of(screen), (Cursor{12, 40}));
}

TEST_F(TextScreenTest, LineEndOnRow24ScrollsTheAreaAndKeepsRow25) {
  label_rows();
  screen.set_colors(15, 1);
  screen.set_cursor(24, 1);
  screen.write_line("z");
  EXPECT_EQ(row_text(screen, 1).substr(0, 5), "row 2");
  EXPECT_EQ(row_text(screen, 22).substr(0, 6), "row 23");
  // The z replaces the r of "row 24" before the line end scrolls that row up to 23.
  EXPECT_EQ(row_text(screen, 23).substr(0, 6), "zow 24");
  EXPECT_EQ(row_text(screen, 24), blanks(80));
  // The row that scrolls in takes the current colours: 15 + 16 * 1 = 31.
  for (int col = 1; col <= 80; ++col) EXPECT_EQ(screen.cell(0, 24, col).attr, 31);
  EXPECT_EQ(row_text(screen, 25).substr(0, 6), "row 25");
  EXPECT_EQ(cursor_of(screen), (Cursor{24, 1}));
}

TEST_F(TextScreenTest, LineEndAboveRow24MovesDownWithoutScrolling) {
  label_rows();
  screen.set_cursor(23, 1);
  screen.write_line("");
  EXPECT_EQ(cursor_of(screen), (Cursor{24, 1}));
  EXPECT_EQ(row_text(screen, 1).substr(0, 5), "row 1");
}

struct NumberCase {
  std::int32_t n;
  std::string text;
};

class NumberForm : public TextScreenTest, public ::testing::WithParamInterface<NumberCase> {};

// The brackets make the blanks visible: a blank or a minus sign, the digits, then one blank. For
// 1500 the row must begin with "[ 1500 ]".
TEST_P(NumberForm, SignPositionDigitsAndOneTrailingBlank) {
  screen.set_cursor(2, 1);
  screen.write_text("[");
  screen.write_number(GetParam().n);
  screen.write_text("]");
  const std::string& text = GetParam().text;
  EXPECT_EQ(row_text(screen, 2).substr(0, text.size() + 2), "[" + text + "]");
}

// INT32_MIN has no positive counterpart in 32 bits, so its digits cannot come from plain negation.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, NumberForm,
    ::testing::Values(NumberCase{0, " 0 "}, NumberCase{1500, " 1500 "}, NumberCase{-200, "-200 "},
                      NumberCase{-32768, "-32768 "}, NumberCase{100000, " 100000 "},
                      NumberCase{INT32_MIN, "-2147483648 "}, NumberCase{INT32_MAX, " 2147483647 "}),
    [](const auto& instance) { return testing::number_name(instance.param.n); });

// The number is placed as one text, trailing blank included: " 100 " is five characters and from
// column 77 would end at 81, so it moves to row 4 and leaves the cursor at column 6.
TEST_F(TextScreenTest, NumberThatDoesNotFitStartsOnTheNextRow) {
  screen.set_cursor(3, 77);
  screen.write_number(100);
  EXPECT_EQ(row_text(screen, 4).substr(0, 5), " 100 ");
  EXPECT_EQ(row_text(screen, 3), blanks(80));
  EXPECT_EQ(cursor_of(screen), (Cursor{4, 6}));
}

struct TabCase {
  const char* name;
  int width;
  int from_col;  // width + 1 for past the edge
  int n;
  Cursor end;
};

class TabTo : public TextScreenTest, public ::testing::WithParamInterface<TabCase> {};

// Rows 5 and 6 are filled with 'x' so the blanks written show as blanks.
TEST_P(TabTo, AdvancesWithBlanksInTheCurrentColours) {
  const TabCase& c = GetParam();
  screen.set_width(c.width);
  screen.set_cursor(5, 1);
  // Twice the width, written from column 1, wraps once and fills both rows.
  screen.write_text(std::string(static_cast<std::size_t>(c.width) * 2, 'x'));
  screen.set_colors(14, 1);
  screen.set_cursor(5, std::min(c.from_col, c.width));
  // set_cursor refuses a column beyond the width, so the place past the edge is reached by writing
  // in the last column.
  if (c.from_col > c.width) screen.write_text("x");
  const Cursor start = cursor_of(screen);
  screen.tab_to(c.n);
  EXPECT_EQ(cursor_of(screen), c.end);
  // If the tab went on to a new row, its blanks begin at column 1; otherwise they begin where the
  // cursor was.
  const int first = c.end.row == start.row ? start.col : 1;
  for (int col = first; col < c.end.col; ++col) {
    EXPECT_EQ(screen.cell(0, c.end.row, col), (Cell{' ', 30})) << "column " << col;
  }
  EXPECT_EQ(screen.cell(0, c.end.row, c.end.col).code, 'x') << "the cell after the blanks";
}

// A target below 1 becomes 1, and one above the width is reduced modulo the width, with a
// remainder of 0 meaning column 1: 85 % 80 = 5 and 160 % 80 = 0. If the cursor is already beyond
// the target a line end comes first, so going from column 10 to 4 writes three blanks on row 6.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, TabTo,
    ::testing::Values(TabCase{"AtTheTargetWritesNothing", 80, 80, 80, {5, 80}},
                      TabCase{"ForwardWritesBlanks", 80, 75, 80, {5, 80}},
                      TabCase{"PastTheEdgeLineEndThen79Blanks", 80, 81, 80, {6, 80}},
                      TabCase{"BackwardMakesALineEnd", 80, 10, 4, {6, 4}},
                      TabCase{"ZeroAimsAtColumnOne", 80, 10, 0, {6, 1}},
                      TabCase{"NegativeAimsAtColumnOne", 80, 10, -5, {6, 1}},
                      TabCase{"BeyondTheWidthWrapsModuloTheWidth", 80, 1, 85, {5, 5}},
                      TabCase{"AMultipleOfTheWidthAimsAtColumnOne", 80, 3, 160, {6, 1}},
                      TabCase{"FortyColumnsModulo", 40, 1, 45, {5, 5}}),
    testing::ByName());

struct ControlCase {
  const char* name;
  Cursor start;
  std::string bytes;
  Cursor end;
};

class ControlBytes : public TextScreenTest, public ::testing::WithParamInterface<ControlCase> {};

TEST_P(ControlBytes, MoveTheCursorWithoutShowing) {
  const ControlCase& c = GetParam();
  screen.set_cursor(c.start.row, c.start.col);
  screen.write_text(c.bytes);
  EXPECT_EQ(cursor_of(screen), c.end);
}

// Tab stops are at 1, 9, 17 and so on, so a tab from 9 moves to 17 and one from 75 ends at 81,
// past the edge. Return and line feed each act as a line end. The arrow bytes move within rows 1
// to 24 and leave a cursor on row 25 where it is.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, ControlBytes,
    ::testing::Values(ControlCase{"TabAtLeastOneBlank", {3, 9}, "\t", {3, 17}},
                      ControlCase{"TabToTheNextStop", {3, 2}, "\t", {3, 9}},
                      ControlCase{"TabFromTheLastStopEndsPastTheEdge", {3, 75}, "\t", {3, 81}},
                      ControlCase{"LineFeed", {3, 5}, "\n", {4, 1}},
                      ControlCase{"ReturnThenLineFeedAdvanceTwoRows", {3, 5}, "\r\n", {5, 1}},
                      ControlCase{"HomeByte", {9, 30}, "\x0b", {1, 1}},
                      ControlCase{"RightByte", {9, 30}, "\x1c", {9, 31}},
                      ControlCase{"RightFromTheLastColumnWraps", {9, 80}, "\x1c", {10, 1}},
                      ControlCase{"RightOnRow24Stays", {24, 80}, "\x1c", {24, 80}},
                      ControlCase{"RightOnRow25Stays", {25, 80}, "\x1c", {25, 80}},
                      ControlCase{"LeftByte", {9, 30}, "\x1d", {9, 29}},
                      ControlCase{"LeftFromColumnOneGoesUp", {9, 1}, "\x1d", {8, 80}},
                      ControlCase{"LeftOnRow1Stays", {1, 1}, "\x1d", {1, 1}},
                      ControlCase{"LeftOnRow25Stays", {25, 1}, "\x1d", {25, 1}},
                      ControlCase{"UpByte", {9, 30}, "\x1e", {8, 30}},
                      ControlCase{"UpOnRow1Stays", {1, 30}, "\x1e", {1, 30}},
                      ControlCase{"UpOnRow25Stays", {25, 30}, "\x1e", {25, 30}},
                      ControlCase{"DownByte", {9, 30}, "\x1f", {10, 30}},
                      ControlCase{"DownOnRow24Stays", {24, 30}, "\x1f", {24, 30}},
                      ControlCase{"DownOnRow25Stays", {25, 30}, "\x1f", {25, 30}},
                      ControlCase{"BellDoesNotMove", {9, 30}, "\a", {9, 30}}),
    testing::ByName());

TEST_F(TextScreenTest, ByteEightIsACharacterNotABackspace) {
  screen.set_cursor(2, 5);
  // The escape \b is byte 8 and takes a cell like a letter, so three bytes from column 5 leave the
  // cursor at 8.
  screen.write_text("a\bb");
  EXPECT_EQ(row_text(screen, 2).substr(4, 3), "a\bb");
  EXPECT_EQ(cursor_of(screen), (Cursor{2, 8}));
}

TEST_F(TextScreenTest, LowBytesThatAreNotActionsAreShown) {
  // Built from a list of characters, so the zero byte in the middle does not end the string.
  const std::string pictures = {'\x02', '\x10', '\x11', '\x7f', '\x00', '\x1b', '\xdb'};
  screen.set_cursor(2, 1);
  screen.write_text(pictures);
  EXPECT_EQ(row_text(screen, 2).substr(0, pictures.size()), pictures);
}

TEST_F(TextScreenTest, FormFeedClearsInTheCurrentColours) {
  label_rows();
  screen.set_colors(15, 1);
  screen.set_cursor(9, 9);
  screen.write_text("\f");
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
  // Row 25 is cleared too, though it takes no part in scrolling.
  EXPECT_EQ(screen.cell(0, 25, 1), (Cell{' ', 31}));
}

TEST_F(TextScreenTest, BellBeepsOnceWithTheDrawingAlreadyShown) {
  CountingBeeper beeper;
  screen.set_beeper(&beeper);
  // Runs inside the write, after the a and before the b, so write_text itself must have sent the
  // picture before it beeps.
  beeper.on_beep = [&] {
    ASSERT_FALSE(display.shown.empty());
    EXPECT_EQ(display.shown.back().at(1, 1).code, 'a');
  };
  screen.write_text("a\ab");
  EXPECT_EQ(beeper.beeps, 1);
  EXPECT_EQ(row_text(screen, 1).substr(0, 3), "ab ");
}

TEST_F(TextScreenTest, BellWithoutABeeperDoesNothing) {
  screen.write_text("\a");
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
  EXPECT_EQ(row_text(screen, 1), blanks(80));
}

struct ColourCase {
  int fg;
  int bg;
  std::uint8_t attr;
};

class Colours : public TextScreenTest, public ::testing::WithParamInterface<ColourCase> {};

TEST_P(Colours, WrittenCellsTakeTheAttributeOfTheColours) {
  screen.set_colors(GetParam().fg, GetParam().bg);
  screen.write_text("x");
  EXPECT_EQ(screen.cell(0, 1, 1).attr, GetParam().attr);
}

// The low four bits are the foreground modulo 16, the next three the background modulo 8, and a
// foreground of 16 or more sets the top bit. For 28 on 10 that is 12 + 2 * 16 + 128 = 172.
INSTANTIATE_TEST_SUITE_P(TextScreen, Colours,
                         ::testing::Values(ColourCase{7, 0, 7}, ColourCase{14, 1, 30},
                                           ColourCase{15, 1, 31}, ColourCase{30, 0, 142},
                                           ColourCase{31, 1, 159}, ColourCase{28, 10, 172},
                                           ColourCase{5, 8, 5}, ColourCase{31, 15, 255}),
                         [](const auto& instance) {
                           return "Fg" + std::to_string(instance.param.fg) + "Bg" +
                                  std::to_string(instance.param.bg);
                         });

TEST_F(TextScreenTest, SetColorsLeavesCellsAlreadyWritten) {
  screen.write_text("a");
  screen.set_colors(14, 1);
  EXPECT_EQ(screen.cell(0, 1, 1).attr, 7);
}

TEST_F(TextScreenTest, ClearScreenBlanksAllRowsInTheCurrentColours) {
  label_rows();
  screen.set_colors(15, 1);
  screen.clear_screen();
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) ASSERT_EQ(screen.cell(0, row, col), (Cell{' ', 31}));
  }
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
}

TEST_F(TextScreenTest, SelectingPagesShowsTheOtherPageAndResetsTheColours) {
  screen.select_pages(1, 1);
  screen.write_text("one");
  screen.select_pages(0, 0);
  screen.set_colors(14, 1);
  screen.write_text("zero");

  // Page 0 stays active and the visible page alone differs, yet that is enough of a change to put
  // the colours back to 7 on 0.
  screen.select_pages(0, 1);
  EXPECT_EQ(screen.attribute(), 7);
  EXPECT_EQ(screen.foreground(), 7);
  EXPECT_EQ(screen.background(), 0);
  screen.refresh();
  EXPECT_EQ(display.shown.back().at(1, 1).code, 'o');

  // Clears page 0, which is active but hidden, so the display must go on showing the text of page
  // 1.
  screen.clear_screen();
  screen.refresh();
  EXPECT_EQ(display.shown.back().at(1, 1).code, 'o');
  EXPECT_EQ(row_text(screen, 1, 0), blanks(80));

  screen.select_pages(1, 0);
  screen.refresh();
  EXPECT_EQ(display.shown.back().at(1, 1).code, ' ');
  EXPECT_EQ(row_text(screen, 1, 1).substr(0, 4), "one ");
}

TEST_F(TextScreenTest, EachPageRemembersItsCursor) {
  screen.set_cursor(10, 20);
  screen.select_pages(2, 0);
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
  // One character in column 80 puts page 2 past the edge, and that state has to come back as
  // column 81.
  screen.set_cursor(5, 80);
  screen.write_text("x");
  screen.select_pages(0, 0);
  EXPECT_EQ(cursor_of(screen), (Cursor{10, 20}));
  screen.select_pages(2, 2);
  EXPECT_EQ(cursor_of(screen), (Cursor{5, 81}));
}

TEST_F(TextScreenTest, APageSelectedAgainBringsBackItsCursorOnTheBottomRow) {
  screen.select_pages(1, 1);
  screen.set_cursor(25, 70);
  screen.select_pages(0, 0);
  screen.write_line("elsewhere");
  screen.select_pages(1, 1);
  EXPECT_EQ(cursor_of(screen), (Cursor{25, 70}));
  screen.write_text("bottom");
  EXPECT_EQ(row_text(screen, 25).substr(69, 6), "bottom");
  EXPECT_EQ(row_text(screen, 24), blanks(80));
}

TEST_F(TextScreenTest, SelectingTheCurrentPairChangesNothing) {
  screen.set_colors(14, 1);
  const TextScreen::State before = screen.state();
  // A different pair would reset the colours; the pair already in use leaves the whole state
  // alone.
  screen.select_pages(0, 0);
  EXPECT_EQ(screen.state(), before);
}

TEST_F(TextScreenTest, PageSevenExistsAtBothWidths) {
  screen.select_pages(7, 7);
  screen.select_pages(0, 0);
  screen.set_width(40);
  screen.select_pages(7, 7);
  EXPECT_EQ(screen.active_page(), 7);
}

TEST_F(TextScreenTest, SameWidthChangesNothingAtAll) {
  label_rows();
  screen.set_colors(14, 1);
  screen.set_cursor(3, 3);
  const TextScreen::State before = screen.state();
  screen.set_width(80);
  EXPECT_EQ(screen.state(), before);
}

TEST_F(TextScreenTest, NewWidthBlanksTheScreenAndKeepsTheColours) {
  label_rows();
  screen.select_pages(1, 0);
  screen.set_colors(14, 1);
  screen.set_width(40);
  EXPECT_EQ(screen.width(), 40);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 0);
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
  EXPECT_EQ(screen.attribute(), 30);
  // Rows 1 to 24 are blanked with attribute 7 although the colours are 14 on 1; row 25 alone takes
  // those, as 14 + 16 * 1 = 30.
  for (int row = 1; row <= 24; ++row) {
    for (int col = 1; col <= 40; ++col) ASSERT_EQ(screen.cell(0, row, col), (Cell{' ', 7}));
  }
  for (int col = 1; col <= 40; ++col) ASSERT_EQ(screen.cell(0, 25, col), (Cell{' ', 30}));
}

TEST_F(TextScreenTest, FortyColumnsWrapAtColumnForty) {
  screen.set_width(40);
  screen.write_text(letters(41));
  EXPECT_EQ(screen.cell(0, 2, 1).code, 'o');
  EXPECT_EQ(cursor_of(screen), (Cursor{2, 2}));
}

// A screen in an unusual state, so that any change made by a failing call would show.
void make_busy(TextScreen& screen) {
  screen.write_text("page zero");
  screen.select_pages(1, 2);
  screen.set_colors(28, 10);
  // Writing in column 80 leaves the cursor past the edge, a place set_cursor could not restore.
  screen.set_cursor(7, 80);
  screen.write_text("x");
}

struct FailureCase {
  const char* name;
  // Takes the screen as an argument because the table is built before a fixture exists.
  std::function<void(TextScreen&)> call;
};

class Failures : public TextScreenTest, public ::testing::WithParamInterface<FailureCase> {};

TEST_P(Failures, RaiseIllegalFunctionCallAndChangeNothing) {
  make_busy(screen);
  // Sends what is pending, so that a further picture after the failing call could come from that
  // call alone.
  screen.refresh();
  const TextScreen::State before = screen.state();
  const auto shows = display.shown.size();
  try {
    GetParam().call(screen);
    FAIL() << "no error raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kIllegalFunctionCall);
    EXPECT_EQ(error.site().module, site_module::kTextScreen);
  }
  // Arguments have to be checked before anything is stored: select_pages(0, -1) has a good active
  // page and a bad visible one, and must not keep the first.
  EXPECT_EQ(screen.state(), before);
  screen.refresh();
  EXPECT_EQ(display.shown.size(), shows);
}

// The limits are tried one step outside the accepted range: row 26, column 81, foreground 32,
// background 16 and page 8.
INSTANTIATE_TEST_SUITE_P(
    TextScreen, Failures,
    ::testing::Values(
        FailureCase{"CursorRow26", [](TextScreen& s) { s.set_cursor(26, 1); }},
        FailureCase{"CursorRow0", [](TextScreen& s) { s.set_cursor(0, 1); }},
        FailureCase{"CursorColumn0", [](TextScreen& s) { s.set_cursor(1, 0); }},
        FailureCase{"CursorColumn81", [](TextScreen& s) { s.set_cursor(1, 81); }},
        FailureCase{"Foreground32", [](TextScreen& s) { s.set_colors(32, 0); }},
        FailureCase{"ForegroundNegative", [](TextScreen& s) { s.set_colors(-1, 0); }},
        FailureCase{"Background16", [](TextScreen& s) { s.set_colors(0, 16); }},
        FailureCase{"BackgroundNegative", [](TextScreen& s) { s.set_colors(0, -1); }},
        FailureCase{"Width60", [](TextScreen& s) { s.set_width(60); }},
        FailureCase{"Width0", [](TextScreen& s) { s.set_width(0); }},
        FailureCase{"ActivePage8", [](TextScreen& s) { s.select_pages(8, 0); }},
        FailureCase{"VisiblePageNegative", [](TextScreen& s) { s.select_pages(0, -1); }},
        FailureCase{"BothPagesOutOfRange", [](TextScreen& s) { s.select_pages(-1, 9); }}),
    testing::ByName());

TEST_F(TextScreenTest, Column41AtFortyColumnsFailsWithTheStateUnchanged) {
  screen.set_width(40);
  screen.set_cursor(25, 40);
  const TextScreen::State before = screen.state();
  // The column limit follows the current width: 41 would be accepted at 80 columns.
  EXPECT_THROW(screen.set_cursor(1, 41), RuntimeError);
  EXPECT_EQ(screen.state(), before);
}

TEST_F(TextScreenTest, EveryCheckHasASiteOfItsOwn) {
  const std::vector<std::function<void()>> calls = {
      [&] { screen.set_cursor(0, 1); },  [&] { screen.set_cursor(1, 0); },
      [&] { screen.set_colors(32, 0); }, [&] { screen.set_colors(0, 16); },
      [&] { screen.set_width(60); },     [&] { screen.select_pages(8, 0); },
      [&] { screen.select_pages(0, 8); }};
  // A set keeps equal offsets once, so two checks sharing a site, or a call that raises nothing,
  // would leave fewer offsets than the seven calls.
  std::set<std::uint16_t> offsets;
  for (const auto& call : calls) {
    try {
      call();
    } catch (const RuntimeError& error) {
      offsets.insert(error.site().offset);
    }
  }
  EXPECT_EQ(offsets.size(), calls.size());
}

TEST_F(TextScreenTest, RefreshShowsOnlyWhatChanged) {
  // A screen that has just been set up still has to be shown, so the first refresh sends a picture
  // and the second does not.
  screen.refresh();
  ASSERT_EQ(display.shown.size(), 1U);
  screen.refresh();
  EXPECT_EQ(display.shown.size(), 1U) << "nothing changed";

  screen.write_text("hi");
  screen.refresh();
  ASSERT_EQ(display.shown.size(), 2U);
  EXPECT_EQ(display.shown.back().at(1, 2).code, 'i');
  EXPECT_EQ(display.shown.back().cursor_col, 3);

  screen.set_cursor(9, 9);
  screen.refresh();
  ASSERT_EQ(display.shown.size(), 3U) << "the cursor moved";
  EXPECT_EQ(display.shown.back().cursor_row, 9);

  screen.set_colors(14, 1);
  screen.refresh();
  EXPECT_EQ(display.shown.size(), 3U) << "colours alone show nothing";
}

TEST_F(TextScreenTest, DrawingOnAHiddenPageIsNotShown) {
  screen.select_pages(1, 0);
  screen.refresh();
  const auto shows = display.shown.size();
  screen.write_text("hidden");
  // Moving the hidden page's cursor must not cause a picture either, though on the visible page it
  // would.
  screen.set_cursor(1, 1);
  screen.refresh();
  EXPECT_EQ(display.shown.size(), shows);
  EXPECT_EQ(display.shown.back().at(1, 1).code, ' ');
}

TEST_F(TextScreenTest, RefreshShowsANewWidth) {
  screen.refresh();
  screen.set_width(40);
  screen.refresh();
  // The new width alone makes a picture due, although the screen is blank before and after.
  ASSERT_EQ(display.shown.size(), 2U);
  EXPECT_EQ(display.shown.back().width, 40);
}

TEST_F(TextScreenTest, RestoreScreenReturnsToEightyColumnsAndPageZero) {
  screen.set_width(40);
  screen.write_text("bye");
  screen.select_pages(1, 2);
  screen.restore_screen();
  EXPECT_EQ(screen.width(), 80);
  EXPECT_EQ(screen.active_page(), 0);
  EXPECT_EQ(screen.visible_page(), 0);
  EXPECT_EQ(cursor_of(screen), (Cursor{1, 1}));
  // No refresh is called here: restore_screen sends the picture itself.
  EXPECT_EQ(display.shown.back().width, 80);
}

TEST_F(TextScreenTest, RestoreScreenLeavesThePictureAndTheCursorWhereTheProgramLeftThem) {
  screen.set_cursor(12, 5);
  screen.write_text("last words");
  // With 80 columns and page 0 already in use there is nothing to reset, so the text and cursor
  // stay and the picture is just sent.
  screen.restore_screen();
  EXPECT_EQ(row_text(screen, 12).substr(4, 10), "last words");
  ASSERT_FALSE(display.shown.empty());
  EXPECT_EQ(display.shown.back().at(12, 5).code, 'l');
  EXPECT_EQ(cursor_of(screen), (Cursor{12, 15}));
  EXPECT_EQ(display.shown.back().cursor_col, 15);
}

// Before a wait too short to see anything in (or none at all), the picture goes to the display
// to be shown soon, so that the next picture may take its place; before a longer wait, now.
TEST(TextScreen, APictureBeforeAnUnseenWaitIsShownSoonAndBeforeALongerOneNow) {
  struct Case {
    std::int64_t wait_ns;
    int soon;
  };
  for (const Case& c : {Case{0, 1}, Case{kNanosPerMilli, 1}, Case{2 * kNanosPerMilli, 0},
                        Case{100 * kNanosPerMilli, 0}}) {
    RecordingDisplay display;
    // Starting at 5 s rather than 0 tells a deadline from a length of wait: a wait of 0 passes 5 s
    // as the deadline and must still count as short.
    testing::ManualClock clock(5 * kNanosPerSecond);
    TextScreen screen(display, &clock);
    screen.init_screen();
    screen.write_text("x");
    // Waits of 0 and 1 ms go to show_soon, those of 2 and 100 ms straight to show.
    screen.refresh_before(clock.now_ns() + c.wait_ns);
    EXPECT_EQ(display.soon, c.soon) << c.wait_ns;
    EXPECT_EQ(display.shown.size(), 1U) << c.wait_ns;
    screen.refresh_before(clock.now_ns());  // nothing changed since: nothing to show
    EXPECT_EQ(display.shown.size(), 1U) << c.wait_ns;
  }
}

}  // namespace
}  // namespace zorb
