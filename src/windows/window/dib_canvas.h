#pragma once

#include <windows.h>

#include <cstdint>
#include <vector>

#include "pixels/pixel_display.h"
#include "pixels/window_geometry.h"

namespace zorb::windows {

// A top-down device-independent bitmap of 32-bit pixels, each 0x00RRGGBB.
BITMAPINFO top_down_bitmap_info(int width, int height);

// The text mode's frames as a device-independent bitmap, painted into the window's client area
// at 4:3 in the middle, the rest black: at whole multiples of 720 x 540 each picture pixel a sharp
// block; at any other size the picture enlarged by whole factors to at least that size and then
// filtered smoothly down to it, so that no pixel row or column of a glyph is dropped.
class DibCanvas final : public host::FrameSink {
 public:
  // Frames are painted at once into `window` (nullptr: kept until there is one).
  void set_window(HWND window) { window_ = window; }

  void present(const std::uint8_t* rgba, const Picture& picture) override;
  // Paints the last frame into the device context of a client area this large.
  void paint(HDC device, int client_w, int client_h);

 private:
  // The frame enlarged by the whole factors of the scaling, built again when either changed.
  const std::vector<std::uint32_t>& enlarged(const host::Scaling& scaling);

  HWND window_ = nullptr;
  std::vector<std::uint32_t> frame_;     // 720 x 400, as the bitmap's 0x00RRGGBB words
  std::vector<std::uint32_t> enlarged_;  // frame_ enlarged_across_ x enlarged_down_ times
  int enlarged_across_ = 0;
  int enlarged_down_ = 0;
};

}  // namespace zorb::windows
