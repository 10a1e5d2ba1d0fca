#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "console/screen_refresh.h"
#include "ports/clock.h"
#include "ports/display.h"

namespace zorb {

class Beeper;

// The console's character screen: 25 rows of 40 or 80 cells in several pages, one written (the
// active page) and one shown (the visible page). The pages are those of a VGA display: 0 to 7 at
// both widths, of which the program uses 0 to 2 at 80 columns.
//
// Arguments are the program's 16-bit numbers; one out of range raises RuntimeError 5 before
// anything changes. Drawing goes into the pages only; refresh() brings the display up to date.
class TextScreen final : public ScreenRefresh {
 public:
  static constexpr int kRows = kScreenRows;
  static constexpr int kPageCount = 8;
  // The last row that scrolls; the bottom row lies outside the scrolling area.
  static constexpr int kLastScrollRow = kRows - 1;

  struct Page {
    std::array<Cell, kRows * kMaxColumns> cells;  // stride kMaxColumns at both widths
    int cursor_row = 1;                           // remembered while another page is active
    int cursor_col = 1;
    friend bool operator==(const Page&, const Page&) = default;
  };

  // Everything the operations change, as plain data, so a caller can compare two moments.
  struct State {
    std::array<Page, kPageCount> pages{};
    int width = 80;
    int active = 0;
    int visible = 0;
    int row = 1;
    int col = 1;  // 1 to width + 1: width + 1 is past the edge, wrapped by the next character
    int fg = 7;
    int bg = 0;
    std::uint8_t attr = 7;
    int start_width = 80;  // as found by init_screen, for restore_screen
    int start_active = 0;
    int start_visible = 0;

    Page& page(int n) { return pages[static_cast<std::size_t>(n)]; }  // n from 0 to kPageCount - 1
    const Page& page(int n) const { return pages[static_cast<std::size_t>(n)]; }
    friend bool operator==(const State&, const State&) = default;
  };

  // With a clock, refresh_before() lets the display merge the pictures of waits too short to be
  // seen into the next one.
  explicit TextScreen(Display& display, const Clock* clock = nullptr);

  // The beep of control byte 7; without one the byte does nothing.
  void set_beeper(Beeper* beeper) { beeper_ = beeper; }

  // init_screen finds this host's display at 80 columns showing page 0, cursor at the top left.
  void init_screen();
  // Back to the width and pages found at start where they differ, and the picture shown. The
  // program frame then hands the display back (Display::release) at cursor_row(), cursor_col():
  // after a fatal report it must not, since the report stands where that cursor would go.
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
  // The same; before a wait to `until_ns` under 2 ms (with a clock), shown soon rather than now,
  // so that a picture drawn right after it takes its place.
  void refresh_before(std::int64_t until_ns) override;

  int width() const { return s_.width; }
  int active_page() const { return s_.active; }
  int visible_page() const { return s_.visible; }
  int cursor_row() const { return s_.row; }
  int cursor_col() const { return s_.col; }  // 1 to width + 1
  int foreground() const { return s_.fg; }
  int background() const { return s_.bg; }
  std::uint8_t attribute() const { return s_.attr; }
  Cell cell(int page, int row, int col) const;
  const State& state() const { return s_; }

 private:
  Cell* row_cells(int row) { return &s_.page(s_.active).cells[Picture::index(row, 1)]; }
  bool take_changes();
  void write_bytes(std::string_view s);
  void put_run(std::string_view run);
  void put_blanks(int count);
  void put_control(std::uint8_t byte);
  void put_tab();
  void cursor_right();
  void cursor_left();
  void line_end();
  void scroll_up();
  void beep();
  void blank_page(Page& page, std::uint8_t attr_rows_1_to_24, std::uint8_t attr_row_25);
  void touched(int page) { dirty_ |= page == s_.visible; }

  Display& display_;
  const Clock* clock_;
  Beeper* beeper_ = nullptr;
  State s_{};
  bool dirty_ = true;  // the visible page's cells differ from shown_
  Picture shown_{};
};

// The attribute byte of a foreground (0 to 31) and background (0 to 15).
constexpr std::uint8_t attribute_of(int fg, int bg) {
  return static_cast<std::uint8_t>((fg >= 16 ? 128 : 0) + 16 * (bg % 8) + fg % 16);
}

}  // namespace zorb
