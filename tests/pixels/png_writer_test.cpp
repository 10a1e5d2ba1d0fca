/*
 * Checks the PNG encoder by a round trip: indices and a palette go through encode_png(), libpng
 * decodes the bytes, and each pixel must come back as the palette colour of its index. Input that
 * describes no writable picture must throw PngWriterError.
 */
#include "pixels/generators/png_writer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "pixels/png_reading.h"
#include "support/param_names.h"

namespace zorb::host {
namespace {

using testing::read_png;

struct PngCase {
  const char* name;
  int width;
  int height;
  std::vector<std::uint32_t> palette;
};

class PngWriter : public ::testing::TestWithParam<PngCase> {};

// Indices that differ from pixel to pixel and row to row, so a packing or row slip shows.
std::vector<std::uint8_t> pattern(int width, int height, std::size_t colours) {
  std::vector<std::uint8_t> indices;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      // The remainder keeps each index inside the palette; with one colour they are all 0.
      indices.push_back(
          static_cast<std::uint8_t>(static_cast<std::size_t>(x * 7 + y * 3 + x / 5) % colours));
    }
  }
  return indices;
}

TEST_P(PngWriter, LibpngReadsBackEveryPixelOpaque) {
  const PngCase& c = GetParam();
  const std::vector<std::uint8_t> indices = pattern(c.width, c.height, c.palette.size());
  const testing::PngPixels read = read_png(encode_png({c.width, c.height, indices, c.palette}));
  // These three stop the test on failure, because at() checks no range and would read outside an
  // empty or smaller picture.
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.width, c.width);
  ASSERT_EQ(read.height, c.height);
  EXPECT_TRUE(read.opaque);
  for (int y = 0; y < c.height; ++y) {
    for (int x = 0; x < c.width; ++x) {
      const std::size_t index = indices[static_cast<std::size_t>(y * c.width + x)];
      ASSERT_EQ(read.at(x, y), c.palette[index]) << x << ", " << y;
    }
  }
}

// A row of 151 bytes for 600 pixels is a filter byte and 150 bytes of four pixels each, so a row
// of 5 pixels leaves its second byte partly filled. The largest picture makes 75,500 bytes, past
// the 65,535 that a stored deflate block can hold.
INSTANTIATE_TEST_SUITE_P(
    Pictures, PngWriter,
    ::testing::Values(PngCase{"OnePixel", 1, 1, {0xFF5555}},
                      PngCase{"RowsThatEndInsideAByte", 5, 3, {0x000000, 0x55FF55, 0xFF5555}},
                      PngCase{"FourColours", 16, 16, {0x000000, 0x55FF55, 0xFF5555, 0xFFFFFF}},
                      // More than one stored block: 500 rows of 151 bytes.
                      PngCase{"LargerThanAStoredBlock", 600, 500, {0x000000, 0x0000AA}}),
    testing::ByName());

TEST(PngWriter, RefusesWhatItCannotWrite) {
  const std::vector<std::uint8_t> two = {0, 1};
  const std::vector<std::uint32_t> one_colour = {0};
  const std::vector<std::uint32_t> five_colours = {0, 1, 2, 3, 4};
  EXPECT_THROW(encode_png({0, 0, {}, one_colour}), PngWriterError);
  EXPECT_THROW(encode_png({2, 1, two, {}}), PngWriterError);
  // Five colours are refused even though the indices use just the first two.
  EXPECT_THROW(encode_png({2, 1, two, five_colours}), PngWriterError);
  EXPECT_THROW(encode_png({2, 1, two, one_colour}), PngWriterError);
  EXPECT_THROW(encode_png({3, 1, two, five_colours}), PngWriterError);
}

}  // namespace
}  // namespace zorb::host
