/*
 * Keeps the picture last shown and turns changes to it, to the blink phase, the cursor or the hold
 * into frames for the sink. Those changes end in present(), which has the rasteriser draw and
 * passes the frame on when pixels changed. Once release() or stop_updates() has cleared updating_,
 * show() is ignored and new cells come only from console output.
 */
#include "pixels/pixel_display.h"

#include <algorithm>

namespace zorb::host {

namespace {

// The picture with the held label over the middle of its row, in the picture's own cells.
Picture with_held_label(Picture picture) {
  const auto length = static_cast<int>(PixelDisplay::kHeldLabel.size());
  // At 80 columns the eight-character label starts at (80 - 8) / 2 + 1 = 37, at 40 columns at 17.
  const int first = (picture.width - length) / 2 + 1;
  for (int i = 0; i < length; ++i) {
    picture.at(PixelDisplay::kHeldRow, first + i) =
        Cell{static_cast<std::uint8_t>(PixelDisplay::kHeldLabel[static_cast<std::size_t>(i)]),
             PixelDisplay::kHeldAttr};
  }
  return picture;
}

}  // namespace

void PixelDisplay::show(const Picture& picture) {
  if (!updating_) return;
  picture_ = picture;
  blinking_ = picture_.has_blinking_cells();
  blink_shown_ = blink_.shown_at(clock_.now_ns());
  present();
}

// A cursor past the last column stands on it.
void PixelDisplay::release(int cursor_row, int cursor_col) {
  picture_.cursor_row = cursor_row;
  picture_.cursor_col = cursor_col;
  // The clamp keeps the row at 1 or more, and a row other than 0 is what moves tick() and
  // next_due_ns() from the text's blink to the cursor's.
  cursor_ =
      CursorCell{std::clamp(cursor_row, 1, kScreenRows), std::clamp(cursor_col, 1, picture_.width)};
  cursor_blink_.since_ns = clock_.now_ns();
  cursor_shown_ = true;
  freeze();
  present();
}

void PixelDisplay::stop_updates() {
  if (!updating_) return;
  freeze();
  present();
}

void PixelDisplay::freeze() {
  updating_ = false;
  blinking_ = false;
  // The present() that follows in both callers draws with this, so cells stopped in their hidden
  // phase get their glyphs back.
  blink_shown_ = true;
}

void PixelDisplay::write_console_output(std::string_view text) {
  stop_updates();
  if (!console_output_started_) {
    console_output_started_ = true;
    // Taken before the picture is widened, because the column depends on the old width: column 10
    // of 40 becomes 19, but would stay 10 once the width reads 80.
    console_cursor_ = terminal_cursor(picture_.width, picture_.cursor_row, picture_.cursor_col);
    picture_ = in_terminal_columns(picture_);
  }
  write_teletype(picture_, console_cursor_, text);
  present();
}

void PixelDisplay::tick(std::int64_t now_ns) {
  if (cursor_.row != 0) {
    const bool shown = cursor_blink_.shown_at(now_ns);
    if (shown == cursor_shown_) return;
    cursor_shown_ = shown;
    present();
    return;
  }
  if (!blinking_ || !updating_) return;
  const bool shown = blink_.shown_at(now_ns);
  if (shown == blink_shown_) return;
  blink_shown_ = shown;
  present();
}

std::int64_t PixelDisplay::next_due_ns() const {
  if (cursor_.row != 0) return cursor_blink_.next_change_after(clock_.now_ns());
  if (!blinking_ || !updating_) return kNoDeadline;
  return blink_.next_change_after(clock_.now_ns());
}

void PixelDisplay::present_again() {
  if (presented_) sink_.present(raster_.pixels().data(), picture_);
}

void PixelDisplay::show_held(bool held) {
  if (held == held_) return;
  held_ = held;
  present();
}

void PixelDisplay::present() {
  // The first picture shows even when it is as black as the canvas it replaces.
  const CursorCell cursor = cursor_shown_ ? cursor_ : CursorCell{};
  const bool changed = held_ ? raster_.draw(with_held_label(picture_), blink_shown_, cursor)
                             : raster_.draw(picture_, blink_shown_, cursor);
  if (!changed && presented_) return;
  presented_ = true;
  sink_.present(raster_.pixels().data(), picture_);
}

}  // namespace zorb::host
