/*
 * Renders part of a text screen's row as strings that a test can compare. The characters come out
 * as UTF-8 through the glyph table, and the attributes as runs, with row_view() joining the two.
 * Columns are inclusive at both ends, and cells are read from the page on show, not from one being
 * drawn out of sight.
 */
#include "support/screen_text.h"

#include <string_view>

namespace zorb::testing {

namespace {

// Code page 437 in rows of 16 codes, with the graphic glyphs for the low codes.
constexpr std::u8string_view kGlyphs[] = {
    u8" ☺☻♥♦♣♠•◘○◙♂♀♪♫☼", u8"►◄↕‼¶§▬↨↑↓→←∟↔▲▼",  u8" !\"#$%&'()*+,-./", u8"0123456789:;<=>?",
    u8"@ABCDEFGHIJKLMNO", u8"PQRSTUVWXYZ[\\]^_", u8"`abcdefghijklmno",  u8"pqrstuvwxyz{|}~⌂",
    u8"ÇüéâäàåçêëèïîìÄÅ", u8"ÉæÆôöòûùÿÖÜ¢£¥₧ƒ",  u8"áíóúñÑªº¿⌐¬½¼¡«»",  u8"░▒▓│┤╡╢╖╕╣║╗╝╜╛┐",
    u8"└┴┬├─┼╞╟╚╔╩╦╠═╬╧", u8"╨╤╥╙╘╒╓╫╪┘┌█▄▌▐▀",  u8"αßΓπΣσµτΦΘΩδ∞φε∩",  u8"≡±≥≤⌠⌡÷≈°∙·√ⁿ²■ ",
};

// Glyphs differ in byte length, so the row is walked, passing over continuation bytes (10xxxxxx).
// Code 177 is row 11, one step in: start goes from 0 to 3 and end to 6, the three bytes of "▒".
std::u8string_view glyph_at(unsigned char code) {
  std::u8string_view row = kGlyphs[code / 16];
  int skip = code % 16;
  std::size_t start = 0;
  while (skip-- > 0) {
    do {
      ++start;
    } while (start < row.size() && (row[start] & 0xC0) == 0x80);
  }
  std::size_t end = start + 1;
  while (end < row.size() && (row[end] & 0xC0) == 0x80) ++end;
  return row.substr(start, end - start);
}

Cell cell_at(const TextScreen& screen, int row, int col) {
  return screen.cell(screen.visible_page(), row, col);
}

void append_run(std::string& out, int attr, int count) {
  if (!out.empty()) out += ' ';
  out += std::to_string(attr);
  if (count > 1) out += "*" + std::to_string(count);
}

}  // namespace

std::string glyph_utf8(unsigned char code) {
  const std::u8string_view glyph = glyph_at(code);
  return std::string(glyph.begin(), glyph.end());
}

std::string row_text(const TextScreen& screen, int row, int first_col, int last_col) {
  std::string text;
  for (int col = first_col; col <= last_col; ++col)
    text += glyph_utf8(cell_at(screen, row, col).code);
  return text;
}

std::string row_attrs(const TextScreen& screen, int row, int first_col, int last_col) {
  std::string out;
  int run_attr = -1;
  int run_length = 0;
  for (int col = first_col; col <= last_col; ++col) {
    const int attr = cell_at(screen, row, col).attr;
    // The length test keeps the starting -1 from being written as a run. Attributes 7, 7, 7, 14
    // give "7*3 14".
    if (attr != run_attr && run_length > 0) {
      append_run(out, run_attr, run_length);
      run_length = 0;
    }
    run_attr = attr;
    ++run_length;
  }
  // No change of attribute closes the last run, so it is written here; an empty column range gives
  // an empty string.
  if (run_length > 0) append_run(out, run_attr, run_length);
  return out;
}

std::string row_view(const TextScreen& screen, int row, int first_col, int last_col) {
  return row_text(screen, row, first_col, last_col) + " | " +
         row_attrs(screen, row, first_col, last_col);
}

}  // namespace zorb::testing
