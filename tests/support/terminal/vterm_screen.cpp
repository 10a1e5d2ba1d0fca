/*
 * Wraps a libvterm terminal so that tests can feed it program output and read back what it shows.
 * Bytes go through the parser into libvterm's own grid, and cells are read from there on demand,
 * with colours resolved to RGB. Cursor visibility and replies arrive by callbacks during parsing
 * and are kept in the object. The callbacks hold a pointer to the object, which is why it cannot
 * be copied.
 */
#include "support/terminal/vterm_screen.h"

#include <vterm.h>

#include <array>
#include <stdexcept>

namespace zorb::testing {

namespace {

// The position is the CGA colour number; adding 8 to a number from 0 to 7 gives its bright
// partner.
constexpr std::array<std::uint32_t, 16> kCgaColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// ANSI colour i (black, red, green, yellow, blue, magenta, cyan, white) as CGA colour number.
constexpr std::array<int, 8> kCgaOfAnsi = {0, 4, 2, 6, 1, 5, 3, 7};

// The code's bits are split into groups of six from the right, and the first byte tells the
// length: U+2588 becomes E2 96 88.
void append_utf8(std::string& out, std::uint32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

// " " for an empty cell, "" for the right half of a wide glyph.
std::string glyph_of(const std::uint32_t (&chars)[VTERM_MAX_CHARS_PER_CELL]) {
  constexpr auto kRightHalf = static_cast<std::uint32_t>(-1);
  std::string glyph;
  if (chars[0] == kRightHalf) return glyph;
  if (chars[0] == 0) glyph.push_back(' ');
  // A cell may hold a base character and combining ones. The list ends at a zero or, when full, at
  // the array's size, so both are tested.
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && chars[i] != 0; ++i) append_utf8(glyph, chars[i]);
  return glyph;
}

VTermColor vterm_rgb(Rgb c) {
  VTermColor colour;
  vterm_color_rgb(&colour, c.r, c.g, c.b);
  return colour;
}

// The colour as seen, and whether it came from the palette.
void resolve(const VTermScreen* screen, VTermColor colour, Rgb& seen, bool& indexed, int& index,
             bool& is_default) {
  // The flags are read before the conversion below, which overwrites the colour in place with its
  // RGB form. A default colour counts as default only, even if libvterm holds it as a palette
  // index.
  is_default = VTERM_COLOR_IS_DEFAULT_FG(&colour) || VTERM_COLOR_IS_DEFAULT_BG(&colour);
  indexed = VTERM_COLOR_IS_INDEXED(&colour) && !is_default;
  index = indexed ? colour.indexed.idx : -1;
  vterm_screen_convert_color_to_rgb(screen, &colour);
  seen = Rgb{colour.rgb.red, colour.rgb.green, colour.rgb.blue};
}

}  // namespace

// Stands outside the unnamed namespace so that it is the struct VtermScreen names as a friend;
// otherwise it could not reach the private fields.
struct VtermCallbacks {
  static int settermprop(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<VtermScreen*>(user);
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
    return 1;
  }
  static void output(const char* bytes, size_t length, void* user) {
    static_cast<VtermScreen*>(user)->replies_.append(bytes, length);
  }
};

namespace {
// The table is filled by position, and the fourth entry is the terminal property callback.
const VTermScreenCallbacks kScreenCallbacks = {
    nullptr, nullptr, nullptr, &VtermCallbacks::settermprop, nullptr, nullptr, nullptr, nullptr};
}  // namespace

VtermScreen::VtermScreen(int rows, int cols, Palette palette)
    : vt_(vterm_new(rows, cols)), rows_(rows), cols_(cols) {
  // Throwing here leaks nothing, as there is no terminal to free yet.
  if (vt_ == nullptr) throw std::runtime_error("vterm_new failed");
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, &VtermCallbacks::output, this);
  state_ = vterm_obtain_state(vt_);
  screen_ = vterm_obtain_screen(vt_);
  vterm_screen_set_callbacks(screen_, &kScreenCallbacks, this);
  apply_palette(palette);
  // The reset comes last, so it starts the screen with the callbacks and palette already in place.
  vterm_screen_reset(screen_, 1);
}

VtermScreen::~VtermScreen() {
  // Frees the state and screen too, which belong to the terminal.
  vterm_free(vt_);
}

Rgb VtermScreen::cga(int index) {
  // An index outside 0 to 15 throws std::out_of_range; a negative one turns into a huge position
  // and throws as well.
  return rgb(kCgaColours.at(static_cast<std::size_t>(index)));
}

void VtermScreen::apply_palette(Palette palette) {
  if (palette != Palette::kCga) return;
  for (int i = 0; i < 16; ++i) {
    // Index 3 maps to CGA 6, brown; index 12 gives 12 % 8 = 4, which maps to 1, plus 8 makes CGA
    // 9, bright blue.
    VTermColor colour = vterm_rgb(cga(kCgaOfAnsi[static_cast<std::size_t>(i % 8)] + (i / 8) * 8));
    vterm_state_set_palette_color(state_, i, &colour);
  }
  VTermColor fg = vterm_rgb(cga(7));
  VTermColor bg = vterm_rgb(cga(0));
  vterm_state_set_default_colors(state_, &fg, &bg);
}

// The parser keeps its state between calls, so an escape sequence or a UTF-8 character may be
// split over two feeds.
void VtermScreen::feed(std::string_view bytes) {
  vterm_input_write(vt_, bytes.data(), bytes.size());
  vterm_screen_flush_damage(screen_);
}

void VtermScreen::resize(int rows, int cols) {
  vterm_set_size(vt_, rows, cols);
  // These copies are the bounds that cell() checks, so they must change together with libvterm's
  // size.
  rows_ = rows;
  cols_ = cols;
}

ScreenCell VtermScreen::cell(int row, int col) const {
  if (row < 1 || row > rows_ || col < 1 || col > cols_) throw std::out_of_range("cell");
  VTermScreenCell raw{};
  // libvterm counts from 0, the callers from 1.
  vterm_screen_get_cell(screen_, VTermPos{row - 1, col - 1}, &raw);
  ScreenCell out;
  out.glyph = glyph_of(raw.chars);
  resolve(screen_, raw.fg, out.fg, out.fg_indexed, out.fg_index, out.fg_default);
  resolve(screen_, raw.bg, out.bg, out.bg_indexed, out.bg_index, out.bg_default);
  out.blink = raw.attrs.blink != 0;
  out.bold = raw.attrs.bold != 0;
  out.reverse = raw.attrs.reverse != 0;
  out.width = static_cast<unsigned char>(raw.width);  // 1, or 2 for a wide character
  return out;
}

std::string VtermScreen::row_text(int row) const {
  std::string text;
  // The right half of a wide glyph adds nothing, so a position in the text can lie before its
  // terminal column.
  for (int col = 1; col <= cols_; ++col) text += cell(row, col).glyph;
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

int VtermScreen::cursor_row() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.row + 1;
}

int VtermScreen::cursor_col() const {
  VTermPos pos;
  vterm_state_get_cursorpos(state_, &pos);
  return pos.col + 1;
}

std::string VtermScreen::take_replies() {
  std::string out;
  // The swap leaves the store empty, so each reply is handed out once.
  out.swap(replies_);
  return out;
}

}  // namespace zorb::testing
