#include "console/text_screen.h"

#include <algorithm>
#include <string>

#include "console/runtime_error.h"
#include "console/sound.h"

namespace zorb {

namespace {

// One site per argument check, so a report tells which argument was out of range.
constexpr ErrorSite kCursorRowSite{site_module::kTextScreen, 0x0010};
constexpr ErrorSite kCursorColSite{site_module::kTextScreen, 0x0011};
constexpr ErrorSite kForegroundSite{site_module::kTextScreen, 0x0020};
constexpr ErrorSite kBackgroundSite{site_module::kTextScreen, 0x0021};
constexpr ErrorSite kWidthSite{site_module::kTextScreen, 0x0030};
constexpr ErrorSite kActivePageSite{site_module::kTextScreen, 0x0040};
constexpr ErrorSite kVisiblePageSite{site_module::kTextScreen, 0x0041};

constexpr std::uint8_t kBlank = ' ';
constexpr std::uint8_t kDefaultAttr = attribute_of(7, 0);

// A picture shown for less than this is replaced before a display has drawn it once (a 60 Hz
// frame is 17 ms): no one could see it.
constexpr std::int64_t kUnseenWaitNs = 2 * kNanosPerMilli;
constexpr int kTabStop = 8;

// Enough blanks for any tab: none ever reaches past the last column.
constexpr std::array<char, kMaxColumns> kBlankRow = [] {
  std::array<char, kMaxColumns> row{};
  row.fill(' ');
  return row;
}();

// The bytes that act on the cursor or the screen instead of being shown.
constexpr std::array<bool, 256> kControlBytes = [] {
  std::array<bool, 256> table{};
  for (const unsigned byte : {7u, 9u, 10u, 11u, 12u, 13u, 28u, 29u, 30u, 31u}) table[byte] = true;
  return table;
}();

bool is_control(char byte) {
  return kControlBytes[static_cast<std::uint8_t>(byte)];
}

}  // namespace

TextScreen::TextScreen(Display& display, const Clock* clock) : display_(display), clock_(clock) {}

void TextScreen::init_screen() {
  s_ = State{};
  dirty_ = true;
}

void TextScreen::restore_screen() {
  if (s_.width != s_.start_width) set_width(s_.start_width);
  select_pages(s_.start_active, s_.start_visible);
  refresh();
}

void TextScreen::set_cursor(int row, int col) {
  require_in_range(row >= 1 && row <= kRows, kCursorRowSite);
  require_in_range(col >= 1 && col <= s_.width, kCursorColSite);
  s_.row = row;
  s_.col = col;
}

void TextScreen::set_colors(int fg, int bg) {
  require_in_range(fg >= 0 && fg <= 31, kForegroundSite);
  require_in_range(bg >= 0 && bg <= 15, kBackgroundSite);
  s_.fg = fg;
  s_.bg = bg;
  s_.attr = attribute_of(fg, bg);
}

void TextScreen::write_text(std::string_view s) {
  const auto length = static_cast<std::int64_t>(s.size());
  if (s_.col > 1 && length > s_.width - s_.col + 1) line_end();
  write_bytes(s);
}

void TextScreen::write_line(std::string_view s) {
  write_text(s);
  line_end();
}

void TextScreen::write_number(std::int32_t n) {
  // The magnitude in 64 bits, so the most negative value keeps all its digits.
  const std::int64_t value = n;
  std::string text(1, value < 0 ? '-' : ' ');
  text += std::to_string(value < 0 ? -value : value);
  text += ' ';
  write_text(text);
}

void TextScreen::tab_to(int n) {
  const int w = s_.width;
  int target = std::max(n, 0);
  if (target > w) target %= w;
  if (target == 0) target = 1;
  if (target < s_.col) {
    line_end();
    put_blanks(target - 1);
  } else {
    put_blanks(target - s_.col);
  }
}

void TextScreen::clear_screen() {
  blank_page(s_.page(s_.active), s_.attr, s_.attr);
  s_.row = 1;
  s_.col = 1;
  touched(s_.active);
}

// A new mode blanks every page; the one shown has its bottom row in the current colours.
void TextScreen::set_width(int n) {
  require_in_range(n == 40 || n == 80, kWidthSite);
  if (n == s_.width) return;
  s_.width = n;
  for (Page& page : s_.pages) blank_page(page, kDefaultAttr, kDefaultAttr);
  blank_page(s_.page(0), kDefaultAttr, s_.attr);
  s_.active = 0;
  s_.visible = 0;
  s_.row = 1;
  s_.col = 1;
  dirty_ = true;
}

void TextScreen::select_pages(int active, int visible) {
  require_in_range(active >= 0 && active < kPageCount, kActivePageSite);
  require_in_range(visible >= 0 && visible < kPageCount, kVisiblePageSite);
  if (active == s_.active && visible == s_.visible) return;
  Page& old_page = s_.page(s_.active);
  old_page.cursor_row = s_.row;
  old_page.cursor_col = s_.col;
  s_.fg = 7;
  s_.bg = 0;
  s_.attr = kDefaultAttr;
  dirty_ |= visible != s_.visible;
  s_.active = active;
  s_.visible = visible;
  s_.row = s_.page(active).cursor_row;
  s_.col = s_.page(active).cursor_col;
}

void TextScreen::refresh() {
  if (take_changes()) display_.show(shown_);
}

void TextScreen::refresh_before(std::int64_t until_ns) {
  if (clock_ == nullptr || until_ns - clock_->now_ns() >= kUnseenWaitNs) return refresh();
  if (take_changes()) display_.show_soon(shown_);
}

// Cheap when nothing changed: the cells are copied only when the visible page was touched.
bool TextScreen::take_changes() {
  const bool moved = shown_.cursor_row != s_.row || shown_.cursor_col != s_.col;
  if (!dirty_ && !moved && shown_.width == s_.width) return false;
  if (dirty_) shown_.cells = s_.page(s_.visible).cells;
  shown_.width = s_.width;
  shown_.cursor_row = s_.row;
  shown_.cursor_col = s_.col;
  dirty_ = false;
  return true;
}

Cell TextScreen::cell(int page, int row, int col) const {
  return s_.page(page).cells[Picture::index(row, col)];
}

// Splits the bytes into runs of characters, stored whole, and the control bytes between them.
void TextScreen::write_bytes(std::string_view s) {
  while (!s.empty()) {
    const auto control = std::find_if(s.begin(), s.end(), is_control);
    const auto run_length = static_cast<std::size_t>(control - s.begin());
    put_run(s.substr(0, run_length));
    if (control == s.end()) return;
    put_control(static_cast<std::uint8_t>(*control));
    s.remove_prefix(run_length + 1);
  }
}

// Characters row by row: a cursor past the edge wraps before the next character, not after.
void TextScreen::put_run(std::string_view run) {
  while (!run.empty()) {
    if (s_.col > s_.width) line_end();
    const auto room = static_cast<std::size_t>(s_.width - s_.col + 1);
    const std::size_t count = std::min(room, run.size());
    Cell* cell = row_cells(s_.row) + (s_.col - 1);
    for (std::size_t i = 0; i < count; ++i) {
      cell[i] = Cell{static_cast<std::uint8_t>(run[i]), s_.attr};
    }
    s_.col += static_cast<int>(count);
    run.remove_prefix(count);
    touched(s_.active);
  }
}

void TextScreen::put_blanks(int count) {
  const auto length = static_cast<std::size_t>(std::clamp(count, 0, kMaxColumns));
  put_run(std::string_view(kBlankRow.data(), length));
}

void TextScreen::put_control(std::uint8_t byte) {
  switch (byte) {
    case 7:
      beep();
      break;
    case 9:
      put_tab();
      break;
    case 10:
    case 13:
      line_end();
      break;
    case 11:
      s_.row = 1;
      s_.col = 1;
      break;
    case 12:
      clear_screen();
      break;
    case 28:
      cursor_right();
      break;
    case 29:
      cursor_left();
      break;
    case 30:
      if (s_.row != 1 && s_.row != kRows) --s_.row;
      break;
    case 31:
      if (s_.row < kLastScrollRow) ++s_.row;
      break;
    default:
      break;
  }
}

// At least one blank, then more up to the next column of the form 8m + 1.
void TextScreen::put_tab() {
  put_blanks(1);
  put_blanks((kTabStop - (s_.col - 1) % kTabStop) % kTabStop);
}

void TextScreen::cursor_right() {
  if (s_.col < s_.width) {
    ++s_.col;
  } else if (s_.row < kLastScrollRow) {
    ++s_.row;
    s_.col = 1;
  }
}

void TextScreen::cursor_left() {
  if (s_.col > 1) {
    --s_.col;
  } else if (s_.row != 1 && s_.row != kRows) {
    --s_.row;
    s_.col = s_.width;
  }
}

// From the last scrolling row or the bottom row the area scrolls and the cursor stays on row 24.
void TextScreen::line_end() {
  s_.col = 1;
  if (s_.row >= kLastScrollRow) {
    scroll_up();
    s_.row = kLastScrollRow;
  } else {
    ++s_.row;
  }
}

void TextScreen::scroll_up() {
  Cell* top = row_cells(1);
  std::copy(top + kMaxColumns, top + kLastScrollRow * kMaxColumns, top);
  Cell* last = row_cells(kLastScrollRow);
  std::fill(last, last + kMaxColumns, Cell{kBlank, s_.attr});
  touched(s_.active);
}

// The beeper waits for music still playing, so what was drawn must be seen first.
void TextScreen::beep() {
  if (beeper_ == nullptr) return;
  refresh();
  beeper_->beep();
}

void TextScreen::blank_page(Page& page, std::uint8_t attr_rows_1_to_24, std::uint8_t attr_row_25) {
  Cell* bottom = page.cells.data() + kLastScrollRow * kMaxColumns;
  std::fill(page.cells.data(), bottom, Cell{kBlank, attr_rows_1_to_24});
  std::fill(bottom, bottom + kMaxColumns, Cell{kBlank, attr_row_25});
  page.cursor_row = 1;
  page.cursor_col = 1;
}

}  // namespace zorb
