#include "screens/quit_screen.h"

#include <array>
#include <string>
#include <string_view>

#include "console/program_end.h"

namespace zorb {

namespace {

constexpr int kBoxForeground = 15;
constexpr int kBoxBackground = 1;
constexpr int kBannerForeground = 31;  // 15, blinking
constexpr int kBoxTopRow = 2;
constexpr int kFirstInnerRow = kBoxTopRow + 1;
constexpr int kBannerRow = 6;
constexpr int kRightBorderColumn = 80;
constexpr int kBorderRunLength = kRightBorderColumn - 2;

constexpr char kTopLeft = '\xC9';
constexpr char kTopRight = '\xBB';
constexpr char kBottomLeft = '\xC8';
constexpr char kBottomRight = '\xBC';
constexpr char kHorizontal = '\xCD';
constexpr char kVertical = '\xBA';

// Rows 3 to 18 inside the borders; tab_to fills each with blanks up to the right border.
constexpr std::array<std::string_view, 16> kInnerRows = {
    "    Zorbellion is copyright (C) 2026 Quillfen.",
    "          Sound, gamepads and the window come through SDL2 (zlib licence).",
    "   ",
    "               >>>-----\x10      F R E E W A R E     \x11-----<<<",
    "   ",
    "  Zorbellion is freeware: you may copy it and give it to anyone, free of",
    "  charge, as long as it is passed on complete and unchanged.",
    "  It comes with no warranty of any kind; you play it at your own risk.",
    "  Quillfen is not liable for any damage that may come from its use.",
    "   ",
    "       Send comments to:   Quillfen  ",
    "                           see the manual page: man 6 zorbellion",
    "                           and the README that comes with the game.",
    "   ",
    " \x10 Play with a gamepad, or steer with the arrow keys as a keyboard joystick.",
    "   Plays in a terminal of 80 x 25 or more, in a window or in a browser page.",
};

// Room is left before the right border, so no row can push it past column 80.
constexpr bool rows_fit() {
  for (std::string_view row : kInnerRows) {
    if (row.size() > kBorderRunLength - 2) return false;
  }
  return true;
}
static_assert(rows_fit());

void draw_border(TextScreen& screen, char left, char right) {
  screen.write_text(std::string(1, left));
  screen.write_text(std::string(kBorderRunLength, kHorizontal));
  screen.write_line(std::string(1, right));
}

// The right border lands in the last column; its line end then moves down one row only.
void draw_inner_row(TextScreen& screen, int row, std::string_view content) {
  const bool banner = row == kBannerRow;
  screen.write_text(std::string(1, kVertical));
  if (banner) screen.set_colors(kBannerForeground, kBoxBackground);
  screen.write_text(content);
  screen.tab_to(kRightBorderColumn);
  if (banner) screen.set_colors(kBoxForeground, kBoxBackground);
  screen.write_line(std::string(1, kVertical));
}

void draw_box(TextScreen& screen) {
  screen.set_cursor(kBoxTopRow, 1);
  screen.set_colors(kBoxForeground, kBoxBackground);
  draw_border(screen, kTopLeft, kTopRight);
  int row = kFirstInnerRow;
  for (std::string_view content : kInnerRows) draw_inner_row(screen, row++, content);
  draw_border(screen, kBottomLeft, kBottomRight);
}

void clear_page(TextScreen& screen, int page, int visible) {
  screen.select_pages(page, visible);
  screen.clear_screen();
}

}  // namespace

void run_quit_screen(Console& console) {
  TextScreen& screen = console.screen;
  clear_page(screen, 0, 1);
  draw_box(screen);
  clear_page(screen, 1, 0);
  clear_page(screen, 2, 0);
  screen.select_pages(0, 0);
  // Page 1 is never brought to the display, so the last game picture gives way to the whole box.
  screen.refresh();
  end_program();
}

}  // namespace zorb
