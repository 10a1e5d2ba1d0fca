/*
 * Converts each RGBA frame to bitmap words and paints it letterboxed in the window. present()
 * stores the frame, marks the enlarged copy stale and has the window repaint; paint() blackens the
 * bars, then stretches either the frame itself or, for a smooth scaling, the copy that enlarged()
 * builds on demand. That copy outlives a repaint, so uncovering the window does not build it
 * again.
 */
#include "windows/window/dib_canvas.h"

#include <algorithm>

#include "pixels/rasteriser.h"

namespace zorb::windows {

namespace {

using host::Rasteriser;

void fill_black(HDC device, int left, int top, int right, int bottom) {
  if (left >= right || top >= bottom) return;
  const RECT rect{left, top, right, bottom};
  FillRect(device, &rect, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
}

}  // namespace

BITMAPINFO top_down_bitmap_info(int width, int height) {
  BITMAPINFO info{};
  info.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
  info.bmiHeader.biWidth = width;
  // A negative height tells GDI that the first row in memory is the top one.
  info.bmiHeader.biHeight = -height;
  info.bmiHeader.biPlanes = 1;
  info.bmiHeader.biBitCount = 32;
  info.bmiHeader.biCompression = BI_RGB;
  return info;
}

void DibCanvas::present(const std::uint8_t* rgba, const Picture&) {
  constexpr std::size_t kCount = std::size_t{Rasteriser::kWidth} * Rasteriser::kHeight;
  frame_.resize(kCount);
  for (std::size_t i = 0; i < kCount; ++i) {
    const std::uint8_t* pixel = rgba + i * Rasteriser::kBytesPerPixel;
    // Red moves to the high byte and alpha is dropped: bytes 0x12, 0x34, 0x56 become 0x00123456.
    frame_[i] = (std::uint32_t{pixel[0]} << 16) | (std::uint32_t{pixel[1]} << 8) | pixel[2];
  }
  // Zero marks the enlarged copy as stale, so the next smooth paint rebuilds it from the new
  // frame.
  enlarged_across_ = 0;
  if (window_ == nullptr) return;
  InvalidateRect(window_, nullptr, FALSE);
  // Sends the paint message now instead of leaving it until the queue is empty, so the frame is
  // painted before this returns.
  UpdateWindow(window_);
}

const std::vector<std::uint32_t>& DibCanvas::enlarged(const host::Scaling& scaling) {
  if (enlarged_across_ == scaling.across && enlarged_down_ == scaling.down) return enlarged_;
  enlarged_across_ = scaling.across;
  enlarged_down_ = scaling.down;
  const auto width = static_cast<std::size_t>(Rasteriser::kWidth * scaling.across);
  enlarged_.resize(width * static_cast<std::size_t>(Rasteriser::kHeight * scaling.down));
  std::size_t out = 0;
  for (int y = 0; y < Rasteriser::kHeight; ++y) {
    const std::size_t row_start = out;
    for (int x = 0; x < Rasteriser::kWidth; ++x) {
      const std::uint32_t pixel = frame_[static_cast<std::size_t>(y * Rasteriser::kWidth + x)];
      for (int i = 0; i < scaling.across; ++i) enlarged_[out++] = pixel;
    }
    // The first row is already written, so this adds the other down - 1 copies; with down = 3 it
    // runs twice, moving out on by one row each time.
    for (int i = 1; i < scaling.down; ++i, out += width) {
      std::copy_n(enlarged_.begin() + static_cast<std::ptrdiff_t>(row_start), width,
                  enlarged_.begin() + static_cast<std::ptrdiff_t>(out));
    }
  }
  return enlarged_;
}

void DibCanvas::paint(HDC device, int client_w, int client_h) {
  const host::PixelRect place = host::letterbox(client_w, client_h);
  // Full-width bars above and below, then the side bars between them, so no pixel is painted
  // twice. A bar of no width or height is skipped in fill_black.
  fill_black(device, 0, 0, client_w, place.y);
  fill_black(device, 0, place.y + place.h, client_w, client_h);
  fill_black(device, 0, place.y, place.x, place.y + place.h);
  fill_black(device, place.x + place.w, place.y, client_w, place.y + place.h);
  if (frame_.empty() || place.w == 0) {
    fill_black(device, place.x, place.y, place.x + place.w, place.y + place.h);
    return;
  }
  const host::Scaling scaling = host::scaling_for(place);
  const std::vector<std::uint32_t>& source = scaling.smooth ? enlarged(scaling) : frame_;
  const int source_w = Rasteriser::kWidth * (scaling.smooth ? scaling.across : 1);
  const int source_h = Rasteriser::kHeight * (scaling.smooth ? scaling.down : 1);
  const BITMAPINFO info = top_down_bitmap_info(source_w, source_h);
  SetStretchBltMode(device, scaling.smooth ? HALFTONE : COLORONCOLOR);
  // GDI asks for the brush origin to be set again after choosing HALFTONE, or the brush may be
  // misaligned.
  SetBrushOrgEx(device, 0, 0, nullptr);
  StretchDIBits(device, place.x, place.y, place.w, place.h, 0, 0, source_w, source_h, source.data(),
                &info, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace zorb::windows
