// Drives the text screen with a decoded sequence of operations, arguments out of range included,
// and checks after each one what must always hold of the screen.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "console/runtime_error.h"
#include "console/sound.h"
#include "console/text_screen.h"
#include "ports/display.h"

namespace zorb {
namespace {

[[noreturn]] void violated(const char* what) {
  std::fprintf(stderr, "invariant violated: %s\n", what);
  std::abort();
}

void check(bool holds, const char* what) {
  if (!holds) violated(what);
}

class LastPictureDisplay final : public Display {
 public:
  void show(const Picture& picture) override {
    last = picture;
    ++shows;
  }
  void release(int, int) override {}
  Picture last{};
  int shows = 0;
};

class SilentBeeper final : public Beeper {
 public:
  void beep() override {}
};

// Reads the fuzz input front to back; an exhausted input reads as zeros.
class Input {
 public:
  Input(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}
  bool empty() const { return pos_ >= size_; }
  std::uint8_t byte() { return pos_ < size_ ? data_[pos_++] : 0; }
  std::int32_t int32() {
    std::uint32_t value = 0;
    for (int i = 0; i < 4; ++i) value = value << 8 | byte();
    return static_cast<std::int32_t>(value);
  }
  // Mostly small numbers around the valid ranges; the marker byte 0x80 brings any 32-bit value.
  int number() {
    const auto small = static_cast<std::int8_t>(byte());
    return small == INT8_MIN ? int32() : small;
  }
  // Every length up to 127, then coarser steps up to 636, so rows wrap several times.
  std::string_view text() {
    const std::size_t code = byte();
    const std::size_t wanted = code < 128 ? code : 128 + (code - 128) * 4;
    const std::size_t length = std::min(wanted, size_ - std::min(pos_, size_));
    std::string_view bytes(reinterpret_cast<const char*>(data_ + pos_), length);
    pos_ += length;
    return bytes;
  }

 private:
  const std::uint8_t* data_;
  std::size_t size_;
  std::size_t pos_ = 0;
};

bool all_pages_within(const TextScreen::State& state) {
  for (const TextScreen::Page& page : state.pages) {
    if (page.cursor_row < 1 || page.cursor_row > TextScreen::kRows) return false;
    if (page.cursor_col < 1 || page.cursor_col > state.width + 1) return false;
  }
  return true;
}

void check_state(const TextScreen& screen) {
  const TextScreen::State& s = screen.state();
  check(s.width == 40 || s.width == 80, "width is 40 or 80");
  check(s.active >= 0 && s.active < TextScreen::kPageCount, "active page exists");
  check(s.visible >= 0 && s.visible < TextScreen::kPageCount, "visible page exists");
  check(s.row >= 1 && s.row <= TextScreen::kRows, "cursor row 1 to 25");
  check(s.col >= 1 && s.col <= s.width + 1, "cursor column 1 to width + 1");
  check(s.fg >= 0 && s.fg <= 31 && s.bg >= 0 && s.bg <= 15, "colours in range");
  check(s.attr == attribute_of(s.fg, s.bg), "attribute formed from the colours");
  check(all_pages_within(s), "remembered cursors within the page");
}

// Cells are compared as bytes: an element-wise comparison would drown the coverage feedback.
bool same_cells(const Cell* a, const Cell* b, std::size_t count) {
  return std::memcmp(a, b, count * sizeof(Cell)) == 0;
}

bool same_row(const TextScreen::Page& a, const TextScreen::Page& b, int row) {
  const std::size_t start = static_cast<std::size_t>(row - 1) * kMaxColumns;
  return same_cells(&a.cells[start], &b.cells[start], kMaxColumns);
}

bool same_cells(const TextScreen::Page& a, const TextScreen::Page& b) {
  return same_cells(a.cells.data(), b.cells.data(), a.cells.size());
}

bool same_state(const TextScreen::State& a, const TextScreen::State& b) {
  for (int page = 0; page < TextScreen::kPageCount; ++page) {
    const TextScreen::Page& x = a.page(page);
    const TextScreen::Page& y = b.page(page);
    if (!same_cells(x, y) || x.cursor_row != y.cursor_row || x.cursor_col != y.cursor_col) {
      return false;
    }
  }
  return a.width == b.width && a.active == b.active && a.visible == b.visible && a.row == b.row &&
         a.col == b.col && a.fg == b.fg && a.bg == b.bg && a.attr == b.attr &&
         a.start_width == b.start_width && a.start_active == b.start_active &&
         a.start_visible == b.start_visible;
}

bool picture_is_visible_page(const TextScreen& screen, const Picture& picture) {
  const TextScreen::State& s = screen.state();
  if (picture.width != s.width) return false;
  if (picture.cursor_row != s.row || picture.cursor_col != s.col) return false;
  const TextScreen::Page& page = s.page(s.visible);
  for (int row = 1; row <= TextScreen::kRows; ++row) {
    const std::size_t start = static_cast<std::size_t>(row - 1) * kMaxColumns;
    const auto width = static_cast<std::size_t>(s.width);
    if (!same_cells(&picture.cells[start], &page.cells[start], width)) return false;
  }
  return true;
}

enum class Op : std::uint8_t {
  kSetCursor,
  kSetColors,
  kWriteText,
  kWriteLine,
  kWriteNumber,
  kTabTo,
  kClearScreen,
  kSetWidth,
  kSelectPages,
  kRefresh,
  kWritePlainText,  // letters only, so the placement of whole runs is checked often
  kCount
};

// Which operations may raise the error; the others never fail.
bool may_fail(Op op) {
  return op == Op::kSetCursor || op == Op::kSetColors || op == Op::kSetWidth ||
         op == Op::kSelectPages;
}

bool may_clear(Op op, std::string_view text) {
  return op == Op::kClearScreen || op == Op::kSetWidth || text.find('\f') != text.npos;
}

int width_argument(Input& in) {
  switch (in.byte() % 3) {
    case 0:
      return 40;
    case 1:
      return 80;
    default:
      return in.number();
  }
}

void run(TextScreen& screen, Op op, Input& in, std::string& text) {
  switch (op) {
    case Op::kSetCursor: {
      const int row = in.number();
      screen.set_cursor(row, in.number());
      break;
    }
    case Op::kSetColors: {
      const int fg = in.number();
      screen.set_colors(fg, in.number());
      break;
    }
    case Op::kWriteText:
      text = in.text();
      screen.write_text(text);
      break;
    case Op::kWritePlainText:
      text = in.text();
      for (char& byte : text) byte = static_cast<char>('A' + static_cast<std::uint8_t>(byte) % 26);
      screen.write_text(text);
      break;
    case Op::kWriteLine:
      text = in.text();
      screen.write_line(text);
      break;
    case Op::kWriteNumber:
      screen.write_number(in.int32());
      break;
    case Op::kTabTo:
      screen.tab_to(in.number());
      break;
    case Op::kClearScreen:
      screen.clear_screen();
      break;
    case Op::kSetWidth:
      screen.set_width(width_argument(in));
      break;
    case Op::kSelectPages: {
      const int active = in.number() % 10;
      screen.select_pages(active, in.number() % 10);
      break;
    }
    case Op::kRefresh:
    case Op::kCount:
      screen.refresh();
      break;
  }
}

// Only the page written to changes, and its bottom row only while the cursor was placed on it
// (directly, or as the remembered cursor of a page selected again).
void check_change(const TextScreen::State& before, const TextScreen& screen, Op op,
                  std::string_view text) {
  const TextScreen::State& after = screen.state();
  if (op == Op::kSetWidth) return;
  for (int page = 0; page < TextScreen::kPageCount; ++page) {
    if (page == before.active) continue;
    check(same_cells(before.page(page), after.page(page)), "other pages untouched");
  }
  if (before.row == TextScreen::kRows || may_clear(op, text)) return;
  check(same_row(before.page(before.active), after.page(before.active), TextScreen::kRows),
        "bottom row untouched by scrolling");
  const bool places_cursor = op == Op::kSetCursor || op == Op::kSelectPages;
  check(places_cursor || after.row != TextScreen::kRows,
        "the bottom row is reached only by placing the cursor");
}

bool has_control_bytes(std::string_view text) {
  constexpr std::string_view kControls = "\a\t\n\v\f\r\x1c\x1d\x1e\x1f";
  return text.find_first_of(kControls) != text.npos;
}

// Plain text of at most one row lands in one piece: in place when it fits in the rest of the
// row, else from column 1 of the next row, where the last scrolling row and the bottom row
// scroll the area and continue on the last scrolling row.
void check_placement(const TextScreen::State& before, const TextScreen& screen,
                     std::string_view text) {
  const auto length = static_cast<int>(text.size());
  if (length == 0 || length > before.width || has_control_bytes(text)) return;
  int row = before.row;
  int col = before.col;
  if (col > 1 && length > before.width - col + 1) {
    row = row >= TextScreen::kLastScrollRow ? TextScreen::kLastScrollRow : row + 1;
    col = 1;
  }
  check(screen.cursor_row() == row && screen.cursor_col() == col + length,
        "the cursor stands behind the text");
  for (int i = 0; i < length; ++i) {
    const Cell cell = screen.cell(before.active, row, col + i);
    check(cell.code == static_cast<std::uint8_t>(text[static_cast<std::size_t>(i)]) &&
              cell.attr == before.attr,
          "the text is in the cells in the current colours");
  }
}

void step(TextScreen& screen, LastPictureDisplay& display, Input& in) {
  const auto op = static_cast<Op>(in.byte() % static_cast<std::uint8_t>(Op::kCount));
  const TextScreen::State before = screen.state();
  std::string text;
  try {
    run(screen, op, in, text);
  } catch (const RuntimeError& error) {
    check(may_fail(op), "only argument checks fail");
    check(error.number() == kIllegalFunctionCall, "the error is Illegal function call");
    check(same_state(screen.state(), before), "a failing call changes nothing");
    return;
  }
  check_state(screen);
  check_change(before, screen, op, text);
  if (op == Op::kWriteText || op == Op::kWritePlainText) check_placement(before, screen, text);
  if (op == Op::kRefresh) {
    check(display.shows > 0, "the first refresh shows");
    check(picture_is_visible_page(screen, display.last), "refresh shows the visible page");
  }
}

}  // namespace
}  // namespace zorb

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  zorb::LastPictureDisplay display;
  zorb::SilentBeeper beeper;
  auto screen = std::make_unique<zorb::TextScreen>(display);  // 32 KB of pages: not on the stack
  screen->set_beeper(&beeper);
  screen->init_screen();
  zorb::Input in(data, size);
  while (!in.empty()) zorb::step(*screen, display, in);
  screen->restore_screen();
  zorb::check_state(*screen);
  return 0;
}
