/*
 * Turns a palette picture into the bytes of a PNG file, built up in a string. The picture is
 * checked first, since the later steps index and shift without tests of their own. Its rows are
 * then packed into scanlines, wrapped in a zlib stream of stored blocks and framed as chunks, each
 * with its own CRC.
 */
#include "pixels/generators/png_writer.h"

#include <algorithm>
#include <array>

namespace zorb::host {

namespace {

// The packing in scanlines has its four pixels a byte written in, so a change here must be made
// there too.
constexpr int kBitsPerPixel = 2;
constexpr std::size_t kMaxPaletteSize = 1u << kBitsPerPixel;
constexpr std::size_t kMaxStoredBlock = 65535;  // a stored deflate block's length is 16 bits
constexpr std::uint8_t kColourTypePalette = 3;
constexpr std::uint8_t kNoFilter = 0;

// Entry n is what byte n becomes after eight steps of the bit-reversed polynomial, so crc32 can
// take a whole byte at a time.
std::array<std::uint32_t, 256> crc_table() {
  std::array<std::uint32_t, 256> table{};
  for (std::uint32_t n = 0; n < table.size(); ++n) {
    std::uint32_t c = n;
    for (int bit = 0; bit < 8; ++bit) c = (c & 1) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

// The CRC-32 of PNG's chunks (ISO 3309), over the chunk's type and data.
std::uint32_t crc32(std::string_view bytes) {
  static const std::array<std::uint32_t, 256> table = crc_table();
  std::uint32_t c = 0xFFFFFFFFu;
  for (const char byte : bytes) c = table[(c ^ static_cast<std::uint8_t>(byte)) & 0xFF] ^ (c >> 8);
  return c ^ 0xFFFFFFFFu;
}

// The zlib stream's check value (RFC 1950) over the uncompressed bytes.
std::uint32_t adler32(std::string_view bytes) {
  constexpr std::uint32_t kModulus = 65521;
  std::uint32_t a = 1, b = 0;
  for (const char byte : bytes) {
    // The cast keeps bytes of 0x80 and up from being added as negative numbers where char is
    // signed.
    a = (a + static_cast<std::uint8_t>(byte)) % kModulus;
    b = (b + a) % kModulus;
  }
  return b << 16 | a;
}

// Most significant byte first, as PNG's numbers and the Adler-32 value are stored; a deflate
// block's lengths need append_u16_le instead.
void append_u32(std::string& out, std::uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>(value >> shift & 0xFF);
}

void append_u16_le(std::string& out, std::size_t value) {
  out += static_cast<char>(value & 0xFF);
  out += static_cast<char>(value >> 8 & 0xFF);
}

void append_chunk(std::string& out, std::string_view type, std::string_view data) {
  // The length counts the data alone, while the CRC covers the type too.
  append_u32(out, static_cast<std::uint32_t>(data.size()));
  const std::string body = std::string(type) + std::string(data);
  out += body;
  append_u32(out, crc32(body));
}

// Each row: PNG's filter byte (none), then the indices packed four to a byte, the first pixel in
// the byte's top bits.
std::string scanlines(const IndexedPicture& picture) {
  // Rounded up to whole bytes: 5 pixels are 10 bits and take 2 bytes.
  const std::size_t row_bytes = (static_cast<std::size_t>(picture.width) * kBitsPerPixel + 7) / 8;
  std::string raw;
  raw.reserve(static_cast<std::size_t>(picture.height) * (row_bytes + 1));
  for (int y = 0; y < picture.height; ++y) {
    raw += static_cast<char>(kNoFilter);
    std::string row(row_bytes, '\0');
    for (int x = 0; x < picture.width; ++x) {
      const std::uint8_t index = picture.indices[static_cast<std::size_t>(y * picture.width + x)];
      // Pixels 0 to 3 of a byte shift by 6, 4, 2 and 0; check has kept the index below 4, so it
      // can't spill into a neighbour.
      const int shift = 8 - kBitsPerPixel * (x % 4 + 1);
      row[static_cast<std::size_t>(x / 4)] = static_cast<char>(
          static_cast<std::uint8_t>(row[static_cast<std::size_t>(x / 4)]) | index << shift);
    }
    raw += row;
  }
  return raw;
}

// A zlib stream of stored blocks: no compression, and nothing a reader must take on trust.
std::string stored_zlib(std::string_view raw) {
  std::string out = {'\x78', '\x01'};  // deflate, 32 kB window, no dictionary; header check 31
  std::size_t at = 0;
  // A 512 x 512 picture has 512 rows of 129 bytes, 66048 in all: a block of 65535, then a last one
  // of 513.
  do {
    const std::size_t length = std::min(kMaxStoredBlock, raw.size() - at);
    const bool last = at + length == raw.size();
    out += static_cast<char>(last ? 1 : 0);  // BFINAL, BTYPE 00
    append_u16_le(out, length);
    append_u16_le(out, ~length & 0xFFFF);
    out.append(raw.substr(at, length));
    at += length;
  } while (at < raw.size());
  append_u32(out, adler32(raw));
  return out;
}

void check(const IndexedPicture& picture) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.indices.size() != static_cast<std::size_t>(picture.width * picture.height)) {
    throw PngWriterError("a picture without pixels, or not one index a pixel");
  }
  if (picture.palette.empty() || picture.palette.size() > kMaxPaletteSize) {
    throw PngWriterError("a palette of 1 to 4 colours");
  }
  // The pixel test above has ruled out an empty range, for which there would be no element to
  // dereference.
  const auto highest = *std::max_element(picture.indices.begin(), picture.indices.end());
  if (highest >= picture.palette.size()) throw PngWriterError("an index outside the palette");
}

}  // namespace

std::string encode_png(const IndexedPicture& picture) {
  check(picture);
  std::string header;
  append_u32(header, static_cast<std::uint32_t>(picture.width));
  append_u32(header, static_cast<std::uint32_t>(picture.height));
  header += {static_cast<char>(kBitsPerPixel), static_cast<char>(kColourTypePalette), 0, 0, 0};
  std::string palette;
  for (const std::uint32_t rgb : picture.palette) {
    for (int shift = 16; shift >= 0; shift -= 8) palette += static_cast<char>(rgb >> shift & 0xFF);
  }
  std::string png = "\x89PNG\r\n\x1A\n";
  // Readers need the header first, the palette before the pixel data and the end chunk last.
  append_chunk(png, "IHDR", header);
  append_chunk(png, "PLTE", palette);
  append_chunk(png, "IDAT", stored_zlib(scanlines(picture)));
  append_chunk(png, "IEND", "");
  return png;
}

}  // namespace zorb::host
