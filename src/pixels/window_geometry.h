#pragma once

namespace zorb::host {

// A rectangle in the window's drawable pixels.
struct PixelRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;
  friend bool operator==(const PixelRect&, const PixelRect&) = default;
};

// The text mode's 720 x 400 pixels shown as a PC monitor showed them: 4:3, so 720 x 400 becomes
// 720 x 540 at one window pixel per picture pixel across.
inline constexpr int kShownWidth = 720;
inline constexpr int kShownHeight = 540;

// Where the picture goes in a drawable of this size: as large as fits at 4:3, in the middle, the
// rest left black. Empty for an empty drawable.
PixelRect letterbox(int drawable_w, int drawable_h);

// How the 720 x 400 picture is brought to the size it is shown at. At whole multiples of 720 x 540
// each picture pixel becomes a sharp block, as many window pixels across as the multiple (and,
// down, the one or two more rows that 4:3 asks). At any other size that would drop or repeat
// rows and columns unevenly and garble the glyphs, so the picture is enlarged by whole factors to
// at least the shown size and then filtered smoothly down to it: every glyph pixel is seen, its
// edges at most a window pixel soft.
struct Scaling {
  bool smooth = false;
  int across = 1;  // when smooth, the whole factors of the enlarged picture
  int down = 1;
  friend bool operator==(const Scaling&, const Scaling&) = default;
};
Scaling scaling_for(const PixelRect& place);

// Room kept below the usable area's height for the window's own title bar and frame.
inline constexpr int kFrameAllowance = 64;

// How many times 720 x 540 the window opens at on a display whose usable area (less the panels)
// is this large: the largest whole multiple that fits with its frame, at least 1. A whole multiple
// makes every pixel of a glyph exactly as wide as every other, and the largest one makes the
// uneven heights that 4:3 gives the glyphs' rows least visible.
int initial_scale(int usable_w, int usable_h);

}  // namespace zorb::host
