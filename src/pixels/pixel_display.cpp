#include "pixels/pixel_display.h"

#include <algorithm>

namespace zorb::host {

void PixelDisplay::show(const Picture& picture) {
  if (!updating_) return;
  picture_ = picture;
  blinking_ = picture_.has_blinking_cells();
  blink_shown_ = first_phase_at(clock_.now_ns(), start_ns_, kBlinkPhaseNs);
  present();
}

// A cursor past the last column stands on it.
void PixelDisplay::release(int cursor_row, int cursor_col) {
  picture_.cursor_row = cursor_row;
  picture_.cursor_col = cursor_col;
  cursor_ =
      CursorCell{std::clamp(cursor_row, 1, kScreenRows), std::clamp(cursor_col, 1, picture_.width)};
  cursor_since_ns_ = clock_.now_ns();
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
  blink_shown_ = true;
}

void PixelDisplay::write_console_output(std::string_view text) {
  stop_updates();
  if (!console_output_started_) {
    console_output_started_ = true;
    console_cursor_ = terminal_cursor(picture_.width, picture_.cursor_row, picture_.cursor_col);
    picture_ = in_terminal_columns(picture_);
  }
  write_teletype(picture_, console_cursor_, text);
  present();
}

void PixelDisplay::tick(std::int64_t now_ns) {
  if (cursor_.row != 0) {
    const bool shown = first_phase_at(now_ns, cursor_since_ns_, kCursorPhaseNs);
    if (shown == cursor_shown_) return;
    cursor_shown_ = shown;
    present();
    return;
  }
  if (!blinking_ || !updating_) return;
  const bool shown = first_phase_at(now_ns, start_ns_, kBlinkPhaseNs);
  if (shown == blink_shown_) return;
  blink_shown_ = shown;
  present();
}

std::int64_t PixelDisplay::next_due_ns() const {
  if (cursor_.row != 0) return next_phase_after(clock_.now_ns(), cursor_since_ns_, kCursorPhaseNs);
  if (!blinking_ || !updating_) return kNever;
  return next_phase_after(clock_.now_ns(), start_ns_, kBlinkPhaseNs);
}

void PixelDisplay::present_again() {
  if (presented_) sink_.present(raster_.pixels().data(), picture_);
}

void PixelDisplay::present() {
  // The first picture shows even when it is as black as the canvas it replaces.
  const CursorCell cursor = cursor_shown_ ? cursor_ : CursorCell{};
  if (!raster_.draw(picture_, blink_shown_, cursor) && presented_) return;
  presented_ = true;
  sink_.present(raster_.pixels().data(), picture_);
}

}  // namespace zorb::host
