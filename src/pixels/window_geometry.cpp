/*
 * Computes the picture's place in a drawable, the way it is enlarged to that place, and the
 * window's opening scale. It works in whole numbers throughout, and an empty drawable or place
 * gives a default result.
 */
#include "pixels/window_geometry.h"

#include <algorithm>

#include "pixels/rasteriser.h"

namespace zorb::host {

PixelRect letterbox(int drawable_w, int drawable_h) {
  if (drawable_w <= 0 || drawable_h <= 0) return PixelRect{};
  // Compared in whole numbers: the wider of the two shapes leaves bars at its sides.
  const long long wide = static_cast<long long>(drawable_w) * kShownHeight;
  const long long tall = static_cast<long long>(drawable_h) * kShownWidth;
  int w = drawable_w;
  int h = drawable_h;
  if (wide > tall) {
    // Adding half the divisor rounds to the nearest pixel: 1920 x 1080 gives a width of 1440, with
    // bars of 240 at the sides.
    w = static_cast<int>((static_cast<long long>(drawable_h) * kShownWidth + kShownHeight / 2) /
                         kShownHeight);
  } else {
    h = static_cast<int>((static_cast<long long>(drawable_w) * kShownHeight + kShownWidth / 2) /
                         kShownWidth);
  }
  return PixelRect{(drawable_w - w) / 2, (drawable_h - h) / 2, w, h};
}

Scaling scaling_for(const PixelRect& place) {
  if (place.w <= 0 || place.h <= 0) return Scaling{};
  const bool whole =
      place.w % kShownWidth == 0 && static_cast<long long>(place.h) * kShownWidth ==
                                        static_cast<long long>(place.w) * kShownHeight;
  if (whole) return Scaling{};
  // Rounds up, so the enlarged picture is never smaller than the place: 1000 across gives a factor
  // of 2.
  const auto at_least = [](int shown, int picture) { return (shown + picture - 1) / picture; };
  return Scaling{true, at_least(place.w, Rasteriser::kWidth),
                 at_least(place.h, Rasteriser::kHeight)};
}

int initial_scale(int usable_w, int usable_h) {
  const int across = usable_w / kShownWidth;
  const int down = (usable_h - kFrameAllowance) / kShownHeight;
  // With 1920 x 1080 usable, 2 fit across but (1080 - 64) / 540 = 1 down, so the scale is 1.
  return std::max(1, std::min(across, down));
}

}  // namespace zorb::host
