#include "support/expected_screen.h"

#include <fstream>
#include <map>
#include <optional>
#include <regex>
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
  int blank_bg = 0;
  bool all_rows = false;
  std::map<char, Colours> keys;
  int pending_row = 0;  // a row whose keys come on the next line
  std::vector<std::string> pending_cells;
};

[[noreturn]] void fail(int line_number, const std::string& why) {
  throw std::runtime_error("screen file line " + std::to_string(line_number) + ": " + why);
}

std::optional<Colours> parse_colours(const std::string& text) {
  static const std::regex pattern(R"((\d+)/(\d+))");
  std::smatch match;
  if (!std::regex_match(text, match, pattern)) return std::nullopt;
  return Colours{std::stoi(match[1]), std::stoi(match[2])};
}

void blank_row(FileState& state, int row) {
  for (int col = 1; col <= kExpectedColumns; ++col) {
    state.screen.at(row, col) = ExpectedCell{" ", 7, state.blank_bg};
  }
}

void put_row(FileState& state, int row, const std::vector<std::string>& cells,
             const std::string& keys, std::optional<Colours> whole, int line_number) {
  if (static_cast<int>(cells.size()) > state.screen.width) fail(line_number, "row too long");
  blank_row(state, row);
  state.screen.checked[static_cast<std::size_t>(row - 1)] = true;
  for (std::size_t i = 0; i < cells.size(); ++i) {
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
  static const std::regex row_line(R"(^\s*(\d*)\s*\|(.*)\|\s*(\S*)\s*$)");
  std::smatch match;
  if (!std::regex_match(line, match, row_line)) {
    if (state.pending_row != 0) fail(line_number, "keys expected");
    if (!directive(state, line, line_number)) fail(line_number, "unreadable: " + line);
    return;
  }
  if (state.pending_row != 0) {
    if (!match[1].str().empty()) fail(line_number, "keys expected");
    put_row(state, state.pending_row, state.pending_cells, match[2], std::nullopt, line_number);
    state.pending_row = 0;
    return;
  }
  const int row = match[1].str().empty() ? 0 : std::stoi(match[1]);
  if (row < 1 || row > kExpectedRows) fail(line_number, "row number");
  const std::vector<std::string> cells = split_cells(match[2].str());
  if (match[3].str().empty()) {
    state.pending_row = row;
    state.pending_cells = cells;
    return;
  }
  const auto whole = parse_colours(match[3]);
  if (!whole) fail(line_number, "colours");
  put_row(state, row, cells, "", whole, line_number);
}

}  // namespace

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
    ++line_number;
    if (line.find_first_not_of(" \t") == std::string::npos || line[0] == '#') continue;
    parse_line(state, line, line_number);
  }
  if (state.pending_row != 0) fail(line_number, "keys expected");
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
