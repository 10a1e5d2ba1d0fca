/*
 * Compares the program's icon, in its three forms, with the cow drawn from the text mode's
 * reference glyphs. CowCells gives the expected pixels and cow_bounds trims them to the drawn
 * part. The generated RGBA pixels are compared one by one after working out their scale; the
 * theme's PNG files are compared by outline, which ignores how wide each stroke is; the SVG is
 * read by a small tag reader and sampled at the centre of each glyph pixel. Throughout, colour 0
 * is the black background, and bounds are found from whatever is not 0.
 */
#include "pixels/icon.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

#include "pixels/png_reading.h"
#include "pixels/text_mode_reference.h"

namespace zorb::host {
namespace {

using testing::glyph_pixel_lit;
using testing::kTextModeRgb;

// The cow as the game writes it, 212, 167 and 190 in light green, light red and light green on
// black, in the text mode's 9 x 16 cells: 0xRRGGBB per pixel.
struct CowCells {
  static constexpr int kWidth = 27;
  static constexpr int kHeight = 16;
  // Takes x from 0 to 26: x / 9 chooses the character and x % 9 the column in it, so x = 13 is
  // column 4 of character 167, in colour 12. An unlit pixel gives 0.
  std::uint32_t at(int x, int y) const {
    const std::uint8_t codes[] = {212, 167, 190};
    const std::size_t colours[] = {10, 12, 10};
    const int cell = x / 9;
    return glyph_pixel_lit(codes[cell], x % 9, y) ? kTextModeRgb[colours[cell]] : 0;
  }
};

// The drawn pixels' bounds in the cells.
struct Bounds {
  // Starts inside out, so that the first drawn pixel sets all four sides through min and max. The
  // right and bottom are inclusive, hence the + 1 in the sizes.
  int left = CowCells::kWidth, top = CowCells::kHeight, right = -1, bottom = -1;
  int width() const { return right - left + 1; }
  int height() const { return bottom - top + 1; }
};

// The glyphs need not fill their cells, so the icon is measured against the drawn part and not
// against 27 x 16.
Bounds cow_bounds() {
  Bounds bounds;
  const CowCells cow;
  for (int y = 0; y < CowCells::kHeight; ++y) {
    for (int x = 0; x < CowCells::kWidth; ++x) {
      if (cow.at(x, y) == 0) continue;
      bounds = {std::min(bounds.left, x), std::min(bounds.top, y), std::max(bounds.right, x),
                std::max(bounds.bottom, y)};
    }
  }
  return bounds;
}

// Rows follow one another without padding, four bytes a pixel: at size 24, pixel (2, 1) starts at
// byte (24 + 2) * 4 = 104. Alpha is left out.
std::uint32_t rgb_at(const std::vector<std::uint8_t>& rgba, int size, int x, int y) {
  const std::uint8_t* pixel = &rgba[static_cast<std::size_t>(y * size + x) * 4];
  return static_cast<std::uint32_t>(pixel[0] << 16 | pixel[1] << 8 | pixel[2]);
}

TEST(Icon, PixelsShowTheCowCentredInWholePixelsOfTheTextModesShape) {
  const Bounds cow = cow_bounds();
  for (const int size : {24, 32, 48, 64, 128, 256}) {
    SCOPED_TRACE("size " + std::to_string(size));
    const std::vector<std::uint8_t> rgba = cow_icon_rgba(size);
    ASSERT_EQ(rgba.size(), static_cast<std::size_t>(size * size * 4));
    Bounds drawn{size, size, -1, -1};
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        EXPECT_EQ(rgba[static_cast<std::size_t>(y * size + x) * 4 + 3], 255);
        if (rgb_at(rgba, size, x, y) == 0) continue;
        drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x),
                 std::max(drawn.bottom, y)};
      }
    }
    // The scales below are whole only if these divisions leave nothing over; a remainder ends the
    // test before they are used.
    ASSERT_EQ(drawn.width() % cow.width(), 0);
    ASSERT_EQ(drawn.height() % cow.height(), 0);
    const int scale_x = drawn.width() / cow.width();
    const int scale_y = drawn.height() / cow.height();
    // A text mode pixel is 20 wide to 27 high, and the limit of 10 allows half an icon pixel of
    // rounding in the height. With scale_x 2, scale_y 3 gives 60 against 54 and passes; scale_y 2
    // gives 40 and fails.
    EXPECT_LE(std::abs(scale_y * 20 - scale_x * 27), 10) << scale_x << " x " << scale_y;
    // The empty columns left and right may differ by one, because an odd number of spare pixels
    // cannot be halved.
    EXPECT_LE(std::abs(drawn.left - (size - 1 - drawn.right)), 1);
    EXPECT_LE(std::abs(drawn.top - (size - 1 - drawn.bottom)), 1);
    for (int y = drawn.top; y <= drawn.bottom; ++y) {
      for (int x = drawn.left; x <= drawn.right; ++x) {
        // Whole division maps each block of scale_x by scale_y icon pixels to one glyph pixel, so
        // every pixel of a block must have the same colour.
        const std::uint32_t want = CowCells{}.at(cow.left + (x - drawn.left) / scale_x,
                                                 cow.top + (y - drawn.top) / scale_y);
        ASSERT_EQ(rgb_at(rgba, size, x, y), want) << x << ", " << y;
      }
    }
  }
  EXPECT_THROW(cow_icon_rgba(kMinIconSize - 1), std::invalid_argument);
}

// A picture as rows of 0xRRGGBB, with each run of equal neighbouring rows and then of equal
// neighbouring columns taken as one, around the drawn part: what stays of a picture whatever
// whole number of pixels each of its strokes and gaps takes.
using Outline = std::vector<std::vector<std::uint32_t>>;

// Works in two passes, rows first and then the columns of what is left, so the result lies on its
// side; both pictures compared go through here, so that cancels out. Rows a a b b a become a b a.
// Lines that are black all through are dropped, which keeps the margins out of the comparison.
template <typename Picture>
Outline outline_of(const Picture& picture, int width, int height) {
  Outline rows;
  for (int y = 0; y < height; ++y) {
    std::vector<std::uint32_t> row;
    row.reserve(static_cast<std::size_t>(width));
    for (int x = 0; x < width; ++x) row.push_back(picture.at(x, y));
    if (std::all_of(row.begin(), row.end(), [](std::uint32_t rgb) { return rgb == 0; })) continue;
    if (rows.empty() || rows.back() != row) rows.push_back(row);
  }
  Outline columns;  // the same, turned
  // A wholly black picture leaves no rows, and the check keeps rows[0] from being read; its
  // outline is empty.
  for (std::size_t x = 0; x < (rows.empty() ? 0 : rows[0].size()); ++x) {
    std::vector<std::uint32_t> column;
    for (const auto& row : rows) column.push_back(row[x]);
    if (std::all_of(column.begin(), column.end(), [](std::uint32_t rgb) { return rgb == 0; }))
      continue;
    if (columns.empty() || columns.back() != column) columns.push_back(column);
  }
  return columns;
}

// The parameter is the icon's side in pixels.
class IconTheme : public ::testing::TestWithParam<int> {};

// The icon theme's PNG of each size, read as a desktop reads it: the cow's strokes and gaps all
// there, in the three colours of the game's cow on black and no blend of them, in the middle.
TEST_P(IconTheme, PngShowsTheCowSharpInItsOwnColours) {
  const int size = GetParam();
  const std::string path = std::string(ZORBELLION_ICON_THEME) + "/" + std::to_string(size) + "x" +
                           std::to_string(size) + "/apps/zorbellion.png";
  const testing::PngPixels png = testing::read_png_file(path);
  ASSERT_EQ(png.error, "") << path;
  // The loops below read size x size pixels, so a picture of another size has to stop the test
  // here.
  ASSERT_EQ(png.width, size);
  ASSERT_EQ(png.height, size);
  EXPECT_TRUE(png.opaque);
  Bounds drawn{size, size, -1, -1};
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      const std::uint32_t rgb = png.at(x, y);
      ASSERT_TRUE(rgb == 0 || rgb == kTextModeRgb[10] || rgb == kTextModeRgb[12])
          << std::hex << rgb << " at " << std::dec << x << ", " << y;
      if (rgb == 0) continue;
      drawn = {std::min(drawn.left, x), std::min(drawn.top, y), std::max(drawn.right, x),
               std::max(drawn.bottom, y)};
    }
  }
  EXPECT_EQ(outline_of(png, size, size),
            outline_of(CowCells{}, CowCells::kWidth, CowCells::kHeight));
  EXPECT_GE(drawn.left, 1);
  EXPECT_GE(drawn.top, 1);
  EXPECT_LE(std::abs(drawn.left - (size - 1 - drawn.right)), 1);
  EXPECT_LE(std::abs(drawn.top - (size - 1 - drawn.bottom)), 1);
  // At least three fifths: at size 16 a width of 10 passes (50 against 48) and 9 does not.
  EXPECT_GE(drawn.width() * 5, size * 3) << "the cow takes most of the icon's width";
}

INSTANTIATE_TEST_SUITE_P(Sizes, IconTheme,
                         ::testing::Values(16, 24, 32, 48, 64, 128, 192, 256, 512),
                         [](const auto& size) { return "Size" + std::to_string(size.param); });

// A tag of the SVG file: its name, its attributes and how it stands.
struct Tag {
  // An opening tag is the default; read_tags changes the kind only when it finds a mark for one of
  // the others.
  enum Kind { kOpen, kClose, kEmpty, kDeclaration } kind = kOpen;
  std::string name;
  std::map<std::string, std::string> attributes;
};

// `name a="1" b="two words"`; fails the test at an attribute without a quoted value.
void read_name_and_attributes(const std::string& inside, Tag& tag) {
  // Without a space the whole text is the name, and the loop does not run.
  std::size_t at = inside.find(' ');
  tag.name = inside.substr(0, at);
  while (at != std::string::npos && (at = inside.find_first_not_of(' ', at)) != std::string::npos) {
    const std::size_t equals = inside.find("=\"", at);
    // A missing equals sign is passed on as npos, so the one check below covers both a missing
    // value and an unclosed one.
    const std::size_t close = equals == std::string::npos ? equals : inside.find('"', equals + 2);
    if (close == std::string::npos) {
      ADD_FAILURE() << "an attribute without a quoted value in <" << inside << ">";
      return;
    }
    // In `rect x="12"`, at is 5, equals 6 and close 10: the name is the one character at 5, the
    // value the 10 - 6 - 2 = 2 characters from 8.
    tag.attributes[inside.substr(at, equals - at)] = inside.substr(equals + 2, close - equals - 2);
    at = close + 1;
  }
}

// Reads the tags of a simple XML document, failing the test at anything it cannot read.
std::vector<Tag> read_tags(const std::string& xml) {
  std::vector<Tag> tags;
  std::size_t at = 0;
  while ((at = xml.find('<', at)) != std::string::npos) {
    // The first > ends the tag even within quotes, so attribute values must not contain one. Text
    // between tags is passed over.
    const std::size_t end = xml.find('>', at);
    if (end == std::string::npos) {
      ADD_FAILURE() << "a tag without its end at " << at;
      return tags;
    }
    std::string inside = xml.substr(at + 1, end - at - 1);
    at = end + 1;
    Tag tag;
    if (inside.front() == '?') {
      tag.kind = Tag::kDeclaration;
      inside = inside.substr(1, inside.size() - 2);
    } else if (inside.front() == '/') {
      tag.kind = Tag::kClose;
      inside.erase(0, 1);
    } else if (inside.back() == '/') {
      tag.kind = Tag::kEmpty;
      // The slash has to go before the attributes are read, or it would be taken for an attribute
      // without a value.
      inside.pop_back();
    }
    read_name_and_attributes(inside, tag);
    tags.push_back(tag);
  }
  return tags;
}

// Every tag closed in order, one root element.
void expect_well_formed(const std::vector<Tag>& tags) {
  // The names of the tags still open, innermost last. A tag met while this is empty is a root: in
  // <svg><rect/></svg> only svg counts.
  std::vector<std::string> open;
  int roots = 0;
  for (const Tag& tag : tags) {
    if (tag.kind == Tag::kDeclaration) continue;
    if (open.empty()) ++roots;
    if (tag.kind == Tag::kOpen) open.push_back(tag.name);
    if (tag.kind != Tag::kClose) continue;
    // Must stop here, since back and pop_back need a tag on the stack.
    ASSERT_FALSE(open.empty()) << "</" << tag.name << "> closes nothing";
    EXPECT_EQ(open.back(), tag.name);
    open.pop_back();
  }
  EXPECT_TRUE(open.empty());
  EXPECT_EQ(roots, 1);
}

struct Rect {
  int x, y, width, height;
  std::uint32_t rgb;
  // The right and bottom edges are outside, so neighbouring rectangles never both cover a point: x
  // 10 with width 2 covers 11.5 but not 12.
  bool covers(double px, double py) const {
    return px >= x && px < x + width && py >= y && py < y + height;
  }
};

std::vector<Rect> rects_of(const std::vector<Tag>& tags) {
  std::vector<Rect> rects;
  for (const Tag& tag : tags) {
    if (tag.name != "rect") continue;
    // A rectangle lacking one of these attributes makes at() throw, which fails the test.
    const auto& a = tag.attributes;
    // A hash and six hex digits; the conversion below skips the hash and reads the rest as
    // 0xRRGGBB.
    EXPECT_EQ(a.at("fill").size(), 7u);
    rects.push_back(
        Rect{std::stoi(a.at("x")), std::stoi(a.at("y")), std::stoi(a.at("width")),
             std::stoi(a.at("height")),
             static_cast<std::uint32_t>(std::stoul(a.at("fill").substr(1), nullptr, 16))});
  }
  return rects;
}

// Later rectangles are painted over earlier ones, as SVG does, so the last one that covers the
// point decides.
std::uint32_t colour_at(const std::vector<Rect>& rects, double x, double y) {
  std::uint32_t colour = 0xFFFFFFFF;  // nothing drawn
  for (const Rect& rect : rects) {
    if (rect.covers(x, y)) colour = rect.rgb;
  }
  return colour;
}

TEST(Icon, TheInstalledSvgIsWellFormedAndShowsTheCowsPixels) {
  const std::string path = std::string(ZORBELLION_ICON_THEME) + "/scalable/apps/zorbellion.svg";
  std::ifstream file(path);
  ASSERT_TRUE(file) << path;
  std::ostringstream contents;
  contents << file.rdbuf();
  const std::string svg = contents.str();
  const std::vector<Tag> tags = read_tags(svg);
  expect_well_formed(tags);
  // The declaration and the root are taken by position below, so they must exist first.
  ASSERT_GE(tags.size(), 3u);
  ASSERT_EQ(tags[0].kind, Tag::kDeclaration);
  const Tag& root = tags[1];
  ASSERT_EQ(root.name, "svg");
  EXPECT_EQ(root.attributes.at("xmlns"), "http://www.w3.org/2000/svg");
  EXPECT_EQ(root.attributes.at("shape-rendering"), "crispEdges");
  const int side = std::stoi(root.attributes.at("width"));
  EXPECT_EQ(root.attributes.at("height"), root.attributes.at("width"));

  const std::vector<Rect> rects = rects_of(tags);
  ASSERT_FALSE(rects.empty());
  EXPECT_EQ(colour_at(rects, 0.5, 0.5), 0u) << "a black ground";
  // The drawn glyph pixels' extent gives the size of one: 20 wide to 27 high, as shown.
  Bounds drawn{side, side, -1, -1};
  for (const Rect& rect : rects) {
    // The black ground is a rectangle too and would stretch the bounds over the whole icon.
    if (rect.rgb == 0) continue;
    drawn = {std::min(drawn.left, rect.x), std::min(drawn.top, rect.y),
             std::max(drawn.right, rect.x + rect.width - 1),
             std::max(drawn.bottom, rect.y + rect.height - 1)};
  }
  const Bounds cow = cow_bounds();
  // Kept as fractions, unlike the RGBA test's scales, because only the ratio of the two is fixed
  // here.
  const double pixel_width = static_cast<double>(drawn.width()) / cow.width();
  const double pixel_height = static_cast<double>(drawn.height()) / cow.height();
  EXPECT_NEAR(pixel_width / pixel_height, 20.0 / 27.0, 1e-9);
  EXPECT_LE(std::abs(drawn.left - (side - 1 - drawn.right)), 1);
  EXPECT_LE(std::abs(drawn.top - (side - 1 - drawn.bottom)), 1);
  for (int y = 0; y < cow.height(); ++y) {
    for (int x = 0; x < cow.width(); ++x) {
      // Sampling half a glyph pixel in keeps the point off the rectangles' edges, where rounding
      // could choose the neighbour.
      const double centre_x = drawn.left + (x + 0.5) * pixel_width;
      const double centre_y = drawn.top + (y + 0.5) * pixel_height;
      EXPECT_EQ(colour_at(rects, centre_x, centre_y), CowCells{}.at(cow.left + x, cow.top + y))
          << x << ", " << y;
    }
  }
}

}  // namespace
}  // namespace zorb::host
