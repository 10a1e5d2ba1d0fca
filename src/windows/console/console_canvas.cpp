/*
 * Draws the terminal grid on a console in one of two ways. VtCanvas has the encoder turn the grid
 * into one batch of escape sequences; CellCanvas converts the cells to CHAR_INFO and writes them
 * as one block, unless the grid equals the last one drawn. Both begin with nothing known of the
 * screen and return to that state after a notice, so the next draw repaints everything. The probe
 * at the end tells whether a console can take the first way.
 */
#include "windows/console/console_canvas.h"

#include <algorithm>
#include <string>
#include <string_view>

#include "console/cp437.h"
#include "vt/cursor_moves.h"
#include "vt/frame_encoder.h"
#include "windows/system/console_streams.h"

namespace zorb::windows {

namespace {

constexpr WORD kLightGrey = 7;
constexpr std::string_view kClear = "\x1b[0m\x1b[2J";

class VtCanvas final : public ConsoleCanvas {
 public:
  explicit VtCanvas(HANDLE output) : output_(output), encoder_(true, true) {}

  void draw(const host::TerminalGrid& grid) override {
    std::string batch;
    if (needs_clear_) {
      batch = kClear;
      // The clear empties the screen without the encoder's knowledge, so what it remembers must go
      // too, or cells it takes as unchanged would stay blank.
      encoder_.forget();
      needs_clear_ = false;
    }
    encoder_.encode(grid, batch);
    if (!batch.empty()) write_all(output_, batch);
  }
  // Nothing is written yet: the clear waits for the next draw and goes out in the same write as
  // the picture.
  void forget() override { needs_clear_ = true; }
  void place_cursor(int row, int col) override {
    write_all(output_, "\x1b[0m" + host::absolute_move(row, col));
    // The colour reset and the move bypass the encoder, so its memory no longer holds. The picture
    // stays on the screen, as no clear is asked for.
    encoder_.forget();
  }
  void draw_notice(const std::vector<std::string>& lines, int rows, int cols) override {
    std::string batch(kClear);
    const int count = static_cast<int>(lines.size());
    for (int at = 0; at < count; ++at) {
      const std::string& text = lines[static_cast<std::size_t>(at)];
      // Sequences count from 1, hence the + 1: 3 lines in 20 rows start at row (20 - 3) / 2 + 1 =
      // 9, and 20 characters in 60 columns start at column 21.
      batch += host::absolute_move((rows - count) / 2 + 1 + at,
                                   (cols - static_cast<int>(text.size())) / 2 + 1);
      batch += text;
    }
    write_all(output_, batch);
    needs_clear_ = true;
  }

 private:
  HANDLE output_;
  host::FrameEncoder encoder_;
  bool needs_clear_ = true;
};

std::wstring wide(const std::string& utf8) {
  // UTF-16 never needs more units than UTF-8 has bytes, so this size is enough and is cut to the
  // real length afterwards. Empty or failed conversions give an empty text.
  std::wstring text(utf8.size(), L' ');
  const int length = MultiByteToWideChar(CP_UTF8, 0, utf8.data(), static_cast<int>(utf8.size()),
                                         text.data(), static_cast<int>(text.size()));
  text.resize(static_cast<std::size_t>(std::max(length, 0)));
  return text;
}

class CellCanvas final : public ConsoleCanvas {
 public:
  explicit CellCanvas(HANDLE output) : output_(output) {}

  void draw(const host::TerminalGrid& grid) override {
    // The comparison counts only while known_ holds; after a notice or forget() even an equal grid
    // is written.
    if (known_ && grid == shown_) return;
    for (int row = 1; row <= kScreenRows; ++row) {
      for (int col = 1; col <= host::kTerminalColumns; ++col) {
        cells_[index(row, col)] = char_info_of(host::cell_at(grid, row, col));
      }
    }
    // The window may be scrolled down a larger screen buffer, so positions are offset by its
    // corner. The region's edges are inclusive, hence the - 1.
    const SMALL_RECT window = window_of();
    SMALL_RECT region{window.Left, window.Top,
                      static_cast<SHORT>(window.Left + host::kTerminalColumns - 1),
                      static_cast<SHORT>(window.Top + kScreenRows - 1)};
    WriteConsoleOutputW(output_, cells_.data(), COORD{host::kTerminalColumns, kScreenRows},
                        COORD{0, 0}, &region);
    shown_ = grid;
    known_ = true;
  }
  void forget() override { known_ = false; }
  void draw_notice(const std::vector<std::string>& lines, int rows, int cols) override {
    const SMALL_RECT window = window_of();
    DWORD done = 0;
    for (int row = 0; row < rows; ++row) {
      const COORD start{window.Left, static_cast<SHORT>(window.Top + row)};
      // A fill runs on into the buffer's next line, so each row is filled separately to stay
      // within the window's columns. The attributes set here also colour the notice, whose text is
      // written without any.
      FillConsoleOutputCharacterW(output_, L' ', static_cast<DWORD>(cols), start, &done);
      FillConsoleOutputAttribute(output_, kLightGrey, static_cast<DWORD>(cols), start, &done);
    }
    const int count = static_cast<int>(lines.size());
    for (int at = 0; at < count; ++at) {
      const std::wstring text = wide(lines[static_cast<std::size_t>(at)]);
      // Buffer coordinates count from 0, so the + 1 of the sequences is absent: 20 characters in
      // 60 columns start 20 to the right of the window's left edge.
      const COORD start{
          static_cast<SHORT>(window.Left + (cols - static_cast<int>(text.size())) / 2),
          static_cast<SHORT>(window.Top + (rows - count) / 2 + at)};
      WriteConsoleOutputCharacterW(output_, text.data(), static_cast<DWORD>(text.size()), start,
                                   &done);
    }
    known_ = false;
  }
  void place_cursor(int row, int col) override {
    const SMALL_RECT window = window_of();
    SetConsoleCursorPosition(output_, COORD{static_cast<SHORT>(window.Left + col - 1),
                                            static_cast<SHORT>(window.Top + row - 1)});
  }

 private:
  static std::size_t index(int row, int col) {
    // Row by row from 0, the layout WriteConsoleOutputW expects: row 2, column 1 comes right after
    // the last cell of row 1.
    return static_cast<std::size_t>((row - 1) * host::kTerminalColumns + (col - 1));
  }
  SMALL_RECT window_of() const {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    // Without an answer the window is taken to start at the buffer's origin.
    if (GetConsoleScreenBufferInfo(output_, &info) == 0) return SMALL_RECT{0, 0, 0, 0};
    return info.srWindow;
  }

  HANDLE output_;
  std::array<CHAR_INFO, kScreenRows * host::kTerminalColumns> cells_{};
  host::TerminalGrid shown_{};
  bool known_ = false;
};

}  // namespace

std::unique_ptr<ConsoleCanvas> make_vt_canvas(HANDLE output) {
  return std::make_unique<VtCanvas>(output);
}

std::unique_ptr<ConsoleCanvas> make_cell_canvas(HANDLE output) {
  return std::make_unique<CellCanvas>(output);
}

CHAR_INFO char_info_of(const host::TerminalCell& cell) {
  CHAR_INFO info{};
  info.Char.UnicodeChar =
      cp437_is_blank(cell.code) ? L' ' : static_cast<WCHAR>(cp437_code_point(cell.code));
  // kAnyForeground is tested before the mask, which would otherwise turn it into some colour. The
  // masks keep both colours within the low byte: foreground 14 on background 1 gives 14 | 16 =
  // 0x1E.
  const WORD foreground =
      cell.fg == host::kAnyForeground ? kLightGrey : static_cast<WORD>(cell.fg & 0x0F);
  info.Attributes = static_cast<WORD>(foreground | ((cell.bg & 0x0F) << 4));
  return info;
}

ConsoleSize console_window_size(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO info{};
  if (GetConsoleScreenBufferInfo(output, &info) == 0) return ConsoleSize{};
  // The window's edges are inclusive: Top 0 and Bottom 24 make 25 rows.
  return ConsoleSize{info.srWindow.Bottom - info.srWindow.Top + 1,
                     info.srWindow.Right - info.srWindow.Left + 1};
}

bool acts_on_vt_sequences(HANDLE output) {
  CONSOLE_SCREEN_BUFFER_INFO before{};
  if (GetConsoleScreenBufferInfo(output, &before) == 0) return false;
  constexpr std::string_view kOneColumnOn = "\x1b[1C";
  write_all(output, kOneColumnOn);
  CONSOLE_SCREEN_BUFFER_INFO after{};
  GetConsoleScreenBufferInfo(output, &after);
  // From column 10 an acting console ends at 11, while one that prints the text moves further. If
  // the second query fails, `after` stays zero and cannot match, since X + 1 is at least 1.
  const bool acted = after.dwCursorPosition.Y == before.dwCursorPosition.Y &&
                     after.dwCursorPosition.X == before.dwCursorPosition.X + 1;
  if (!acted) {
    DWORD blanked = 0;
    FillConsoleOutputCharacterW(output, L' ', static_cast<DWORD>(kOneColumnOn.size()),
                                before.dwCursorPosition, &blanked);
  }
  SetConsoleCursorPosition(output, before.dwCursorPosition);
  return acted;
}

}  // namespace zorb::windows
