#pragma once

#include <cstdint>
#include <vector>

#include "console/display.h"

namespace zorb::web {

// The text screen as 720 x 400 RGBA pixels (bytes R, G, B, A), 9 x 16 per cell at 80 columns
// and 18 x 16 at 40, in the CGA palette. Blinking cells show their glyph only in the shown phase.
// For now each glyph is drawn as a solid block of its foreground: the font comes with the
// rasteriser that the window shares.
class PictureRaster {
 public:
  static constexpr int kWidth = 720;
  static constexpr int kHeight = 400;

  PictureRaster();

  // Draws the cells that differ from the last drawing; true when any pixel changed.
  bool draw(const Picture& picture, bool blink_shown);
  const std::uint8_t* pixels() const { return pixels_.data(); }

 private:
  void draw_cell(int row, int col, int width, Cell cell, bool blink_shown);

  std::vector<std::uint8_t> pixels_;
  Picture drawn_{};
  bool drawn_blink_shown_ = true;
  bool have_drawn_ = false;
};

}  // namespace zorb::web
