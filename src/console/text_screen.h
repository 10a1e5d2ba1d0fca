#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/display.h"
#include "console/screen_refresh.h"

namespace zorb {

class Beeper;

// The console's character screen: 25 rows of 40 or 80 cells in several pages, one written (the
// active page) and one shown (the visible page). The pages are those of a VGA display: 0 to 7 at
// both widths, of which the program uses 0 to 2 at 80 columns.
//
// Arguments are the program's 16-bit numbers; one out of range raises RuntimeError 5 before
// anything changes.
class TextScreen final : public ScreenRefresh {
 public:
  static constexpr int kRows = kScreenRows;
  static constexpr int kPageCount = 8;

  explicit TextScreen(Display& display);

  // The beep of control byte 7; without one the byte does nothing.
  void set_beeper(Beeper* beeper) { beeper_ = beeper; }

  void init_screen();
  void restore_screen();

  void set_cursor(int row, int col);
  void set_colors(int fg, int bg);
  void write_text(std::string_view s);
  void write_line(std::string_view s);
  void write_number(std::int32_t n);
  void tab_to(int n);
  void clear_screen();
  void set_width(int n);
  void select_pages(int active, int visible);

  // Shows the visible page on the display if it changed since it was last shown.
  void refresh() override;

  int width() const { return width_; }
  int active_page() const { return active_; }
  int visible_page() const { return visible_; }
  int cursor_row() const { return row_; }
  int cursor_col() const { return col_; }  // 1 to width + 1
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  std::uint8_t attribute() const { return attr_; }
  Cell cell(int page, int row, int col) const;

 private:
  struct Page {
    std::array<Cell, kRows * kMaxColumns> cells;
    int cursor_row = 1;
    int cursor_col = 1;
  };

  Cell* row_cells(int row) { return &pages_[active_].cells[(row - 1) * kMaxColumns]; }
  void put_run(std::string_view run);
  void put_control(std::uint8_t byte);
  void line_end();
  void blank_page(Page& page, std::uint8_t attr_rows_1_to_24, std::uint8_t attr_row_25);
  void touched(int page) { dirty_ |= page == visible_; }

  Display& display_;
  Beeper* beeper_ = nullptr;
  std::array<Page, kPageCount> pages_{};
  int width_ = 80;
  int active_ = 0;
  int visible_ = 0;
  int row_ = 1;
  int col_ = 1;
  int fg_ = 7;
  int bg_ = 0;
  std::uint8_t attr_ = 7;
  bool dirty_ = true;
  Picture shown_{};
};

// The attribute byte of a foreground (0 to 31) and background (0 to 15).
constexpr std::uint8_t attribute_of(int fg, int bg) {
  return static_cast<std::uint8_t>((fg >= 16 ? 128 : 0) + 16 * (bg % 8) + fg % 16);
}

}  // namespace zorb
