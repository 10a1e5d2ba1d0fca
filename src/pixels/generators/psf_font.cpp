/*
 * Picks the 256 code page 437 glyphs out of a PSF version 1 font held in memory. The header is
 * read first and fixes how many glyphs there are and whether a Unicode table follows them; its
 * length check is what lets glyphs be copied later without a bounds test. With a table, each code
 * is looked up by its character; without one, the code is the glyph's number.
 */
#include "pixels/generators/psf_font.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>

#include "console/cp437.h"

namespace zorb::host {

namespace {

// The PSF version 1 header: two magic bytes, the mode, then the bytes per glyph (one per row, as
// the glyphs are 8 pixels wide).
constexpr std::array<std::uint8_t, 2> kMagic = {0x36, 0x04};
constexpr std::array<std::uint8_t, 4> kVersion2Magic = {0x72, 0xB5, 0x4A, 0x86};
constexpr std::size_t kHeaderSize = 4;
constexpr std::uint8_t kMode512 = 0x01;
constexpr std::uint8_t kModeHasTable = 0x02;
constexpr std::uint8_t kModeHasSequences = 0x04;
// In the Unicode table, each glyph's characters are 16-bit little-endian code points ending with
// kEntryEnd; after kSequenceStart come sequences of combining characters, which no code needs.
constexpr char32_t kSequenceStart = 0xFFFE;
constexpr char32_t kEntryEnd = 0xFFFF;

std::string describe(int code) {
  char name[32];
  std::snprintf(name, sizeof name, "code %d (U+%04X)", code,
                static_cast<unsigned>(cp437_code_point(static_cast<std::uint8_t>(code))));
  return name;
}

// The size test comes first, so std::equal never reads past the end of a short file.
bool starts_with(std::span<const std::uint8_t> bytes, std::span<const std::uint8_t> prefix) {
  return bytes.size() >= prefix.size() && std::equal(prefix.begin(), prefix.end(), bytes.begin());
}

struct Layout {
  std::size_t glyph_count = 0;
  bool has_table = false;
};

Layout read_header(std::span<const std::uint8_t> psf) {
  // Tested before the version 1 magic, or such a font would get only the vaguer message below.
  if (starts_with(psf, kVersion2Magic)) {
    throw PsfFontError("a PSF version 2 font; the text mode's glyphs are read from version 1");
  }
  if (psf.size() < kHeaderSize || !starts_with(psf, kMagic)) {
    throw PsfFontError("not a PSF version 1 font");
  }
  const std::uint8_t mode = psf[2];
  const std::uint8_t rows = psf[3];
  if (rows != kGlyphHeight) {
    throw PsfFontError("its glyphs are 8 x " + std::to_string(rows) + " pixels, not 8 x 16");
  }
  // Either flag means that a table follows the glyphs.
  const Layout layout{(mode & kMode512) != 0 ? 512u : 256u,
                      (mode & (kModeHasTable | kModeHasSequences)) != 0};
  // With 256 glyphs that is 4 + 256 * 16 = 4100 bytes, with 512 it is 8196.
  if (psf.size() < kHeaderSize + layout.glyph_count * kGlyphHeight) {
    throw PsfFontError("the file ends inside its glyphs");
  }
  return layout;
}

// Each character of the font's Unicode table and the first glyph that shows it.
std::map<char32_t, std::size_t> read_table(std::span<const std::uint8_t> table,
                                           std::size_t glyph_count) {
  std::map<char32_t, std::size_t> glyph_of;
  std::size_t at = 0;
  for (std::size_t glyph = 0; glyph < glyph_count; ++glyph) {
    // Starts afresh for each glyph: once a sequence begins, the rest of the entry is read only to
    // find its end.
    bool in_sequences = false;
    for (;;) {
      if (at + 2 > table.size()) throw PsfFontError("the file ends inside its Unicode table");
      const char32_t value = table[at] | static_cast<char32_t>(table[at + 1]) << 8;
      at += 2;
      if (value == kEntryEnd) break;
      if (value == kSequenceStart) in_sequences = true;
      // emplace leaves an existing entry alone, so the first glyph listed for a character wins.
      if (!in_sequences) glyph_of.emplace(value, glyph);
    }
  }
  return glyph_of;
}

GlyphBitmap glyph_at(std::span<const std::uint8_t> psf, std::size_t glyph) {
  GlyphBitmap rows{};
  // Glyph 65 starts at byte 4 + 65 * 16 = 1044.
  const std::size_t from = kHeaderSize + glyph * kGlyphHeight;
  std::copy_n(psf.begin() + static_cast<std::ptrdiff_t>(from), kGlyphHeight, rows.begin());
  return rows;
}

}  // namespace

std::array<GlyphBitmap, kGlyphCount> read_cp437_glyphs(std::span<const std::uint8_t> psf) {
  const Layout layout = read_header(psf);
  std::map<char32_t, std::size_t> glyph_of;
  if (layout.has_table) {
    glyph_of = read_table(psf.subspan(kHeaderSize + layout.glyph_count * kGlyphHeight),
                          layout.glyph_count);
  }
  // Zeroed here, so the blank codes skipped below stay blank.
  std::array<GlyphBitmap, kGlyphCount> glyphs{};
  std::string missing;
  for (int code = 0; code < kGlyphCount; ++code) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (cp437_is_blank(byte)) continue;
    // The header promises at least 256 glyphs, so each code has one; in a font of 512 the upper
    // half goes unused.
    if (!layout.has_table) {
      glyphs[byte] = glyph_at(psf, byte);
      continue;
    }
    const auto found = glyph_of.find(cp437_code_point(byte));
    if (found == glyph_of.end()) {
      // Gathered rather than thrown at once, so the error names every missing code.
      missing += (missing.empty() ? "" : ", ") + describe(code);
    } else {
      glyphs[byte] = glyph_at(psf, found->second);
    }
  }
  if (!missing.empty()) throw PsfFontError("the font has no glyph for " + missing);
  return glyphs;
}

}  // namespace zorb::host
