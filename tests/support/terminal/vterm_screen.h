#pragma once

#include <cstdint>
#include <string>
#include <string_view>

struct VTerm;
struct VTermScreen;
struct VTermState;

namespace zorb::testing {

struct Rgb {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  friend bool operator==(const Rgb&, const Rgb&) = default;
};

// A colour as 0xRRGGBB, for readable expectations.
constexpr Rgb rgb(std::uint32_t hex) {
  return Rgb{static_cast<std::uint8_t>(hex >> 16), static_cast<std::uint8_t>(hex >> 8),
             static_cast<std::uint8_t>(hex)};
}

// What a person sees in one terminal cell.
struct ScreenCell {
  std::string glyph;  // UTF-8; " " for an empty cell, "" for the right half of a wide glyph
  Rgb fg;             // resolved through the palette when given by index
  Rgb bg;
  bool fg_indexed = false;  // given by palette index (SGR 30-37, 90-97), not as 24-bit colour
  bool bg_indexed = false;
  int fg_index = -1;  // the palette index when indexed, else -1
  int bg_index = -1;
  bool fg_default = false;  // the terminal's default colour (never set, or SGR 0 / 39)
  bool bg_default = false;
  bool blink = false;
  bool bold = false;
  bool reverse = false;
  int width = 1;
};

// A terminal emulator in memory (libvterm, UTF-8, main screen). Rows and columns count from 1.
// Feed it what a program wrote; read back cells, the cursor and the replies it would send.
class VtermScreen {
 public:
  enum class Palette {
    kDefault,  // libvterm's own colours for the 16 indexed colours
    kCga,      // the 16 indexed colours as CGA shows them, in ANSI order (3 is brown, AA5500)
  };

  VtermScreen(int rows, int cols, Palette palette = Palette::kDefault);
  ~VtermScreen();
  VtermScreen(const VtermScreen&) = delete;
  VtermScreen& operator=(const VtermScreen&) = delete;

  void feed(std::string_view bytes);
  void resize(int rows, int cols);

  int rows() const { return rows_; }
  int cols() const { return cols_; }
  ScreenCell cell(int row, int col) const;
  // The glyphs of one row, trailing blanks removed.
  std::string row_text(int row) const;

  int cursor_row() const;
  int cursor_col() const;
  bool cursor_visible() const { return cursor_visible_; }

  // What the emulator answered (device attributes and other replies) since the last call.
  std::string take_replies();

  // The colours of the CGA palette, 0-15 in CGA order.
  static Rgb cga(int index);

 private:
  friend struct VtermCallbacks;
  void apply_palette(Palette palette);

  VTerm* vt_;
  VTermState* state_;
  VTermScreen* screen_;
  int rows_;
  int cols_;
  bool cursor_visible_ = true;
  std::string replies_;
};

}  // namespace zorb::testing
