#pragma once

#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>

namespace zorb::host {

// A picture of a few colours: one palette index per pixel, row by row, and the palette's colours
// as 0xRRGGBB, at most four (the icons use black and two of the text mode's colours).
struct IndexedPicture {
  int width = 0;
  int height = 0;
  std::span<const std::uint8_t> indices;
  std::span<const std::uint32_t> palette;
};

class PngWriterError : public std::invalid_argument {
 public:
  using std::invalid_argument::invalid_argument;
};

// The picture as the bytes of a PNG file: two bits a pixel through a palette, every pixel opaque.
// The pixel data goes in stored (uncompressed) deflate blocks, so that the writer needs no
// compression library and builds wherever the build's tools run, the page's build under node
// included; an icon's file stays small all the same (16.6 kB at 256 x 256). Throws PngWriterError
// for an empty picture, a palette of more than four colours or an index outside it.
std::string encode_png(const IndexedPicture& picture);

}  // namespace zorb::host
