/*
 * Turns the text of a screen file into an ExpectedScreen. Each line that is neither blank nor a
 * comment goes to parse_line, which tries it as a row between bars first and as a directive
 * second. Both update one FileState as they go, so a key or blank line must stand above the rows
 * that use it. A row without colours is held back until its key line arrives, and put_row then
 * joins the two. Rows not given are filled in at the end, if the file asked for that.
 */
#include "support/expected_screen.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <stdexcept>

namespace zorb::testing {

namespace {

struct Colours {
  int fg = 7;
  int bg = 0;
};

// What the parser has learnt so far from the lines above.
struct FileState {
  ExpectedScreen screen;
  // Read when a row is written; the rows that `all` adds at the end get the last value set.
  int blank_bg = 0;
  bool all_rows = false;
  std::map<char, Colours> keys;
  // 0 means none is waiting, as rows count from 1.
  int pending_row = 0;  // a row whose keys come on the next line
  std::vector<std::string> pending_cells;
};

[[noreturn]] void fail(int line_number, const std::string& why) {
  throw std::runtime_error("screen file line " + std::to_string(line_number) + ": " + why);
}

// True for empty text too: split_row_line relies on that for lines without a row number, while
// parse_colours tests for emptiness itself.
bool all_digits(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string_view trimmed(std::string_view text) {
  const auto first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "fg/bg", both decimal.
std::optional<Colours> parse_colours(std::string_view text) {
  // "14/1" gives 14 on 1; "1/2/3" is refused because "2/3", the part after the first slash, is not
  // all digits.
  const auto slash = text.find('/');
  if (slash == std::string_view::npos) return std::nullopt;
  const std::string_view fg = text.substr(0, slash);
  const std::string_view bg = text.substr(slash + 1);
  if (fg.empty() || bg.empty() || !all_digits(fg) || !all_digits(bg)) return std::nullopt;
  return Colours{std::stoi(std::string(fg)), std::stoi(std::string(bg))};
}

// A row line: an optional row number, the cells between the first and the last bar, and an
// optional word of colours after it.
struct RowLine {
  std::string number;
  std::string cells;
  std::string colours;
};

// Cutting at the outermost bars lets a cell itself be a bar: "5 |a|b| 7/0" gives number 5, cells
// "a|b" and colours 7/0. A line with a single bar is no row.
std::optional<RowLine> split_row_line(std::string_view line) {
  const auto first = line.find('|');
  const auto last = line.rfind('|');
  if (first == std::string_view::npos || last == first) return std::nullopt;
  const std::string_view number = trimmed(line.substr(0, first));
  const std::string_view colours = trimmed(line.substr(last + 1));
  if (!all_digits(number) || colours.find_first_of(" \t") != std::string_view::npos) {
    return std::nullopt;
  }
  return RowLine{std::string(number), std::string(line.substr(first + 1, last - first - 1)),
                 std::string(colours)};
}

// Covers all 80 columns even at width 40, since the cells are stored 80 to a row at either width.
void blank_row(FileState& state, int row) {
  for (int col = 1; col <= kExpectedColumns; ++col) {
    state.screen.at(row, col) = ExpectedCell{" ", 7, state.blank_bg};
  }
}

// Colours the cells from `whole` if given, else from one key per cell. The byte at i in `keys`
// belongs to cell i, so keys are single bytes although a glyph may take several. Columns past the
// given cells stay blank.
void put_row(FileState& state, int row, const std::vector<std::string>& cells,
             const std::string& keys, std::optional<Colours> whole, int line_number) {
  // Compares with the width known so far, so a width line of 40 only limits the rows below it.
  if (static_cast<int>(cells.size()) > state.screen.width) fail(line_number, "row too long");
  blank_row(state, row);
  state.screen.checked[static_cast<std::size_t>(row - 1)] = true;
  for (std::size_t i = 0; i < cells.size(); ++i) {
    // A key line shorter than its row counts as ending in blank keys, which pass only where the
    // cells are blank as well.
    const char key = i < keys.size() ? keys[i] : ' ';
    Colours colours{7, state.blank_bg};
    if (whole) {
      colours = *whole;
    } else if (key != ' ') {
      const auto found = state.keys.find(key);
      if (found == state.keys.end()) fail(line_number, std::string("unknown key ") + key);
      colours = found->second;
    } else if (cells[i] != " ") {
      fail(line_number, "a glyph without colours");
    }
    state.screen.at(row, static_cast<int>(i) + 1) = ExpectedCell{cells[i], colours.fg, colours.bg};
  }
}

// Returns false for an unknown first word and leaves the message to the caller.
bool directive(FileState& state, const std::string& line, int line_number) {
  std::istringstream words(line);
  std::string word;
  words >> word;
  if (word == "width") {
    words >> state.screen.width;
    if (state.screen.width != 40 && state.screen.width != 80) fail(line_number, "width");
  } else if (word == "blank") {
    words >> state.blank_bg;
  } else if (word == "all") {
    state.all_rows = true;
  } else if (word == "key") {
    std::string name;
    std::string colours;
    words >> name >> colours;
    const auto parsed = parse_colours(colours);
    if (name.size() != 1 || !parsed) fail(line_number, "key");
    state.keys[name[0]] = *parsed;
  } else {
    return false;
  }
  return true;
}

void parse_line(FileState& state, const std::string& line, int line_number) {
  const std::optional<RowLine> match = split_row_line(line);
  if (!match) {
    // Only the key line may follow a held row, apart from blank lines and comments, which never
    // get here.
    if (state.pending_row != 0) fail(line_number, "keys expected");
    if (!directive(state, line, line_number)) fail(line_number, "unreadable: " + line);
    return;
  }
  if (state.pending_row != 0) {
    if (!match->number.empty()) fail(line_number, "keys expected");
    put_row(state, state.pending_row, state.pending_cells, match->cells, std::nullopt, line_number);
    state.pending_row = 0;
    return;
  }
  // A missing number becomes 0 and fails the range check, so a key line with no row waiting is
  // refused.
  const int row = match->number.empty() ? 0 : std::stoi(match->number);
  if (row < 1 || row > kExpectedRows) fail(line_number, "row number");
  const std::vector<std::string> cells = split_cells(match->cells);
  if (match->colours.empty()) {
    state.pending_row = row;
    state.pending_cells = cells;
    return;
  }
  const auto whole = parse_colours(match->colours);
  if (!whole) fail(line_number, "colours");
  put_row(state, row, cells, "", whole, line_number);
}

}  // namespace

// Stops at `width`. Cells that accept any glyph are not blank, so they are recoloured too.
void ExpectedScreen::recolour_row(int row, int fg, int bg) {
  for (int col = 1; col <= width; ++col) {
    ExpectedCell& cell = at(row, col);
    if (!cell.blank()) cell.fg = fg;
    if (!cell.blank()) cell.bg = bg;
  }
}

std::vector<std::string> split_cells(std::string_view text) {
  std::vector<std::string> cells;
  for (std::size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    // The first byte tells how many bytes the character has. "╘º╛" is 3 + 2 + 3 bytes and gives
    // three cells. If the text ends inside a character, substr() yields just the bytes left.
    const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    cells.emplace_back(text.substr(i, length));
    i += length;
  }
  return cells;
}

ExpectedScreen parse_expected_screen(std::string_view text) {
  FileState state;
  std::istringstream lines{std::string(text)};
  std::string line;
  int line_number = 0;
  while (std::getline(lines, line)) {
    // Counted before skipping, so that messages give the line's place in the file.
    ++line_number;
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    parse_line(state, line, line_number);
  }
  if (state.pending_row != 0) fail(line_number, "keys expected");
  // Waits until every line is read, as only then is it known which rows were given; `all` may
  // therefore stand anywhere in the file.
  for (int row = 1; row <= kExpectedRows; ++row) {
    if (state.all_rows && !state.screen.is_checked(row)) {
      blank_row(state, row);
      state.screen.checked[static_cast<std::size_t>(row - 1)] = true;
    }
  }
  return state.screen;
}

ExpectedScreen load_expected_screen(const std::string& path) {
  std::ifstream file(path);
  if (!file) throw std::runtime_error("cannot read " + path);
  std::stringstream text;
  text << file.rdbuf();
  return parse_expected_screen(text.str());
}

}  // namespace zorb::testing
