/*
 * Turns pictures, blink phases and console text into frames for the sink. show(), tick() and
 * write_console_output() all end in present(), which draws the picture and hands the frame on only
 * if a pixel changed. Once stop_updates() has run, show() and tick() do nothing.
 */
#include "host/raster/pixel_display.h"

namespace zorb::host {

void PixelDisplay::show(const Picture& picture) {
  if (!updating_) return;
  picture_ = picture;
  blinking_ = picture_.has_blinking_cells();
  blink_shown_ = blink_shown_at(clock_.now_ns());
  present();
}

void PixelDisplay::release(int cursor_row, int cursor_col) {
  picture_.cursor_row = cursor_row;
  picture_.cursor_col = cursor_col;
  stop_updates();
}

void PixelDisplay::stop_updates() {
  if (!updating_) return;
  updating_ = false;
  blinking_ = false;
  blink_shown_ = true;
  present();
}

void PixelDisplay::write_console_output(std::string_view text) {
  stop_updates();
  if (!console_output_started_) {
    console_output_started_ = true;
    // Worked out from the picture's width and cursor as they were, so it must come before the
    // conversion replaces the picture.
    console_cursor_ = terminal_cursor(picture_.width, picture_.cursor_row, picture_.cursor_col);
    picture_ = in_terminal_columns(picture_);
  }
  write_teletype(picture_, console_cursor_, text);
  present();
}

void PixelDisplay::tick(std::int64_t now_ns) {
  if (!blinking_ || !updating_) return;
  const bool shown = blink_shown_at(now_ns);
  if (shown == blink_shown_) return;
  blink_shown_ = shown;
  present();
}

std::int64_t PixelDisplay::next_due_ns() const {
  if (!blinking_ || !updating_) return kNever;
  // Whole phases elapsed, rounded down: 2.5 phases after the start gives 2, so the next change is
  // due at start plus 3.
  const std::int64_t phases = (clock_.now_ns() - start_ns_) / kBlinkPhaseNs;
  return start_ns_ + (phases + 1) * kBlinkPhaseNs;
}

void PixelDisplay::present_again() {
  if (presented_) sink_.present(raster_.pixels().data(), picture_);
}

void PixelDisplay::present() {
  // The first picture shows even when it is as black as the canvas it replaces.
  if (!raster_.draw(picture_, blink_shown_) && presented_) return;
  presented_ = true;
  sink_.present(raster_.pixels().data(), picture_);
}

}  // namespace zorb::host
