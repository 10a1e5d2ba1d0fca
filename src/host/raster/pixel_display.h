#pragma once

#include <cstdint>
#include <string_view>

#include "console/clock.h"
#include "console/display.h"
#include "host/raster/rasteriser.h"
#include "host/raster/teletype.h"

namespace zorb::host {

// Where the frames go: a window's texture, a page's canvas. Called with the whole 720 x 400 RGBA
// frame (Rasteriser::pixels()) whenever a pixel changed, and with the picture it shows.
class FrameSink {
 public:
  virtual ~FrameSink() = default;
  virtual void present(const std::uint8_t* rgba, const Picture& picture) = 0;
};

// The text screen as the PC's colour text mode draws it, in pixels, for the front ends that show
// pixels. Blinking cells show their glyph, then only their background, kBlinkPhaseNs each, from
// the display's start on the clock's time line; the front end's wait calls tick() when
// next_due_ns() has come. Only frames in which a pixel changed are presented. After the run the
// picture stays, blinking cells in their shown phase.
class PixelDisplay final : public Display {
 public:
  static constexpr std::int64_t kNever = INT64_MAX;

  // Blinking starts in the shown phase now.
  PixelDisplay(FrameSink& sink, const Clock& clock)
      : sink_(sink), clock_(clock), start_ns_(clock.now_ns()) {}

  void show(const Picture& picture) override;
  void release(int cursor_row, int cursor_col) override;

  // Ends the game's drawing, so that a report can be written over the picture as a terminal
  // shows it: blinking cells stay in their shown phase.
  void stop_updates();
  // Writes the program's console output where the terminal's cursor would stand.
  void write_console_output(std::string_view text);
  // Presents the last frame again, as after a window was uncovered or resized.
  void present_again();

  // The next blink phase, when it has come.
  void tick(std::int64_t now_ns);
  // When tick() next has something to do; kNever while nothing blinks.
  std::int64_t next_due_ns() const;

  const Picture& picture() const { return picture_; }

 private:
  bool blink_shown_at(std::int64_t now_ns) const {
    return ((now_ns - start_ns_) / kBlinkPhaseNs) % 2 == 0;
  }
  void present();

  FrameSink& sink_;
  const Clock& clock_;
  std::int64_t start_ns_;
  Rasteriser raster_;
  Picture picture_{};
  bool blink_shown_ = true;
  bool blinking_ = false;  // the picture has blinking cells
  bool updating_ = true;
  bool presented_ = false;
  bool console_output_started_ = false;
  TeletypeCursor console_cursor_;
};

}  // namespace zorb::host
