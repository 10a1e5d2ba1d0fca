/*
 * Turns PNG bytes, or a file read whole into memory, into 0xRRGGBB values through libpng's
 * simplified read API; a failure comes back as text in the result, not as an exception.
 */
#include "pixels/png_reading.h"

#include <png.h>

#include <fstream>
#include <sstream>

namespace zorb::testing {

PngPixels read_png(const std::string& bytes) {
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  PngPixels pixels;
  if (png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()) == 0) {
    pixels.error = image.message;
    return pixels;
  }
  // Set between the two read calls: libpng converts to this format whatever the file stores, and
  // PNG_IMAGE_SIZE counts by it.
  image.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> rgba(PNG_IMAGE_SIZE(image));
  if (png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr) == 0) {
    pixels.error = image.message;
    png_image_free(&image);
    return pixels;
  }
  pixels.width = static_cast<int>(image.width);
  pixels.height = static_cast<int>(image.height);
  for (std::size_t at = 0; at < rgba.size(); at += 4) {
    pixels.rgb.push_back(
        static_cast<std::uint32_t>(rgba[at] << 16 | rgba[at + 1] << 8 | rgba[at + 2]));
    pixels.opaque = pixels.opaque && rgba[at + 3] == 0xFF;
  }
  return pixels;
}

PngPixels read_png_file(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream bytes;
  // An empty file ends here too, since inserting a stream buffer that yields no characters sets
  // the failbit.
  if (!file || !(bytes << file.rdbuf())) {
    PngPixels missing;
    missing.error = "cannot read " + path;
    return missing;
  }
  return read_png(bytes.str());
}

}  // namespace zorb::testing
