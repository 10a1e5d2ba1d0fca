/*
 * Compares the picture a window shows with the text-mode picture it should show, even when the
 * window has another size. Expected pixels come from the host's own rasteriser, packed as
 * 0xRRGGBB. A scaled window is judged either by the nearest source pixel or by the average of the
 * area each shown pixel covers. It can also be sampled back to text-mode size, and the checks for
 * a cell, the cursor and the gunner work on pixels of that size. Rows and columns of cells count
 * from 1, pixels from 0.
 */
#include "support/window/window_picture.h"

#include <algorithm>
#include <cmath>

#include "pixels/rasteriser.h"

namespace zorb::testing {

namespace {

constexpr int kCellWidth = 9;
constexpr int kCellHeight = 16;
constexpr std::uint32_t kYellow = 0xFFFF55;

// The text-mode pixel under the centre of shown pixel i of n, and whether the centre lies on
// the border with the next one.
struct Sample {
  int index;
  bool on_border;
};

// Works in integers so that the border test is exact. With 4 source pixels shown on 2, shown pixel
// 0 gives 4 / 4: index 1 with no remainder, so its centre lies between source pixels 0 and 1.
Sample sample(int shown_index, int shown_size, int source_size) {
  const long long twice = (2LL * shown_index + 1) * source_size;  // 2 * centre * source / shown
  const long long denominator = 2LL * shown_size;
  return Sample{static_cast<int>(twice / denominator), twice % denominator == 0};
}

bool matches_at(const XImageCopy& shown, const TextModePixels& expected, int x, int y) {
  const Sample across = sample(x, shown.width, TextModePixels::kWidth);
  const Sample down = sample(y, shown.height, TextModePixels::kHeight);
  // On a border the index is the pixel after it, so the one before is tried as well. When both
  // directions lie on a border, four source pixels are allowed.
  for (int dy = down.on_border ? -1 : 0; dy <= 0; ++dy) {
    for (int dx = across.on_border ? -1 : 0; dx <= 0; ++dx) {
      const int sx = across.index + dx;
      const int sy = down.index + dy;
      if (sx >= 0 && sy >= 0 && sx < TextModePixels::kWidth && sy < TextModePixels::kHeight &&
          expected.at(sx, sy) == shown.at(x, y)) {
        return true;
      }
    }
  }
  return false;
}

// How much of each of `shown_size` equal spans of [0, source_size) lies on each source pixel:
// the spans' weights, from the first source pixel each covers.
struct Span {
  int first = 0;
  std::vector<double> weights;
};

// With 3 source pixels shown on 2, the step is 1.5. The first span starts at pixel 0 with weights
// 2/3 and 1/3, the second at pixel 1 with 1/3 and 2/3. The weights of a span add up to 1, apart
// from rounding.
std::vector<Span> spans(int shown_size, int source_size) {
  std::vector<Span> out(static_cast<std::size_t>(shown_size));
  const double step = static_cast<double>(source_size) / shown_size;
  for (int i = 0; i < shown_size; ++i) {
    const double from = i * step;
    const double to = from + step;
    Span& span = out[static_cast<std::size_t>(i)];
    span.first = static_cast<int>(from);
    // The second limit keeps a rounding error in the last span's end from reaching past the
    // source.
    for (int p = span.first; p < to && p < source_size; ++p) {
      span.weights.push_back((std::min(to, p + 1.0) - std::max(from, static_cast<double>(p))) /
                             step);
    }
  }
  return out;
}

double channel(std::uint32_t rgb, int shift) {
  return static_cast<double>((rgb >> shift) & 0xFF);
}

}  // namespace

TextModePixels rasterised(const Picture& picture) {
  host::Rasteriser rasteriser;
  rasteriser.draw(picture, true);
  const auto bytes = rasteriser.pixels();
  TextModePixels pixels;
  pixels.pixels.reserve(bytes.size() / 4);
  // Each pixel takes four bytes, of which the first three are red, green and blue; the fourth is
  // dropped.
  for (std::size_t i = 0; i + 3 < bytes.size(); i += 4) {
    pixels.pixels.push_back(std::uint32_t{bytes[i]} << 16 | std::uint32_t{bytes[i + 1]} << 8 |
                            bytes[i + 2]);
  }
  return pixels;
}

int scaled_mismatches(const XImageCopy& shown, const TextModePixels& expected) {
  int mismatches = 0;
  for (int y = 0; y < shown.height; ++y) {
    for (int x = 0; x < shown.width; ++x) mismatches += matches_at(shown, expected, x, y) ? 0 : 1;
  }
  // An empty copy has nothing to mismatch, so -1 keeps it from passing as a perfect match.
  return shown.width == 0 ? -1 : mismatches;
}

// Gives one value for each shown pixel, row by row, from 0 for an exact match to 1. It is the
// distance of the worst channel: a mean of 127.5 shown as 102 strays by 25.5 / 255 = 0.1.
std::vector<double> strays_from_area_scaled(const XImageCopy& shown,
                                            const TextModePixels& expected) {
  const std::vector<Span> across = spans(shown.width, TextModePixels::kWidth);
  const std::vector<Span> down = spans(shown.height, TextModePixels::kHeight);
  std::vector<double> strays;
  strays.reserve(shown.pixels.size());
  for (int y = 0; y < shown.height; ++y) {
    const Span& rows = down[static_cast<std::size_t>(y)];
    for (int x = 0; x < shown.width; ++x) {
      const Span& columns = across[static_cast<std::size_t>(x)];
      double stray = 0;
      for (const int shift : {16, 8, 0}) {
        double mean = 0;
        for (std::size_t dy = 0; dy < rows.weights.size(); ++dy) {
          for (std::size_t dx = 0; dx < columns.weights.size(); ++dx) {
            const std::uint32_t rgb = expected.at(columns.first + static_cast<int>(dx),
                                                  rows.first + static_cast<int>(dy));
            // A source pixel's share of the area is its row weight times its column weight.
            mean += rows.weights[dy] * columns.weights[dx] * channel(rgb, shift);
          }
        }
        stray = std::max(stray, std::abs(channel(shown.at(x, y), shift) - mean) / 255.0);
      }
      strays.push_back(stray);
    }
  }
  return strays;
}

// Takes the shown pixel under the centre of each text-mode pixel. At double size these are shown
// pixels 1, 3, 5 and so on. An empty copy gives an all-black picture of full size.
TextModePixels unscaled(const XImageCopy& shown) {
  TextModePixels pixels;
  pixels.pixels.resize(TextModePixels::kWidth * TextModePixels::kHeight);
  if (shown.width == 0 || shown.height == 0) return pixels;
  for (int y = 0; y < TextModePixels::kHeight; ++y) {
    const int shown_y =
        static_cast<int>((2LL * y + 1) * shown.height / (2 * TextModePixels::kHeight));
    for (int x = 0; x < TextModePixels::kWidth; ++x) {
      const int shown_x =
          static_cast<int>((2LL * x + 1) * shown.width / (2 * TextModePixels::kWidth));
      pixels.pixels[static_cast<std::size_t>(y * TextModePixels::kWidth + x)] =
          shown.at(shown_x, shown_y);
    }
  }
  return pixels;
}

bool shows_cell(const TextModePixels& pixels, int row, int col, std::uint8_t code,
                std::uint8_t attr) {
  Picture picture;
  picture.at(row, col) = Cell{code, attr};
  const TextModePixels expected = rasterised(picture);
  for (int y = (row - 1) * kCellHeight; y < row * kCellHeight; ++y) {
    for (int x = (col - 1) * kCellWidth; x < col * kCellWidth; ++x) {
      if (pixels.at(x, y) != expected.at(x, y)) return false;
    }
  }
  return true;
}

bool shows_cursor(const TextModePixels& pixels, int row, int col, std::uint32_t rgb) {
  for (int y = 0; y < kCellHeight; ++y) {
    for (int x = (col - 1) * kCellWidth; x < col * kCellWidth; ++x) {
      // The cursor fills the lowest two of the cell's 16 lines. The lines above must be black, so
      // a cell with a visible glyph or a coloured background does not match.
      const std::uint32_t want = y >= kCellHeight - 2 ? rgb : 0;
      if (pixels.at(x, (row - 1) * kCellHeight + y) != want) return false;
    }
  }
  return true;
}

std::optional<int> gunner_column(const TextModePixels& pixels) {
  for (int x = 0; x < TextModePixels::kWidth; ++x) {
    for (int y = 24 * kCellHeight; y < 25 * kCellHeight; ++y) {
      if (pixels.at(x, y) == kYellow) return x / kCellWidth + 1;
    }
  }
  return std::nullopt;
}

}  // namespace zorb::testing
