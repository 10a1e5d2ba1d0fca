#pragma once

#include <cstdint>
#include <string_view>

#include "pixels/rasteriser.h"
#include "pixels/teletype.h"
#include "ports/clock.h"
#include "ports/display.h"
#include "ports/event_loop.h"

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
// picture stays, blinking cells in their shown phase, and the cursor blinks where the program's
// cursor stands, as the PC's does once the program has handed the screen back.
class PixelDisplay final : public Display, public TimedWork {
 public:
  // The PC's cursor blinks twice as fast as its blinking text: shown, then hidden, this long each.
  static constexpr std::int64_t kCursorPhaseNs = kBlinkPhaseNs / 2;

  // Blinking starts in the shown phase now.
  PixelDisplay(FrameSink& sink, const Clock& clock)
      : sink_(sink), clock_(clock), blink_{clock.now_ns(), kBlinkPhaseNs} {}

  void show(const Picture& picture) override;
  // The cursor shows from now on, in its shown phase first.
  void release(int cursor_row, int cursor_col) override;

  // Ends the game's drawing, so that a report can be written over the picture as a terminal
  // shows it: blinking cells stay in their shown phase.
  void stop_updates();
  // Writes the program's console output where the terminal's cursor would stand.
  void write_console_output(std::string_view text);
  // Presents the last frame again, as after a window was uncovered or resized.
  void present_again();
  // While the run is held, "Paused" shows over the middle of the picture; the game's picture
  // beneath stays as it is and shows whole again once the hold ends.
  void show_held(bool held);
  // Where the label stands: its row, and the text it shows in its cells.
  static constexpr int kHeldRow = 13;
  static constexpr std::string_view kHeldLabel = " Paused ";
  static constexpr std::uint8_t kHeldAttr = 0x70;  // black on grey

  // The next blink phase, or the cursor's, when it has come.
  void tick(std::int64_t now_ns) override;
  // When tick() next has something to do; kNoDeadline while nothing blinks.
  std::int64_t next_due_ns() const override;

  const Picture& picture() const { return picture_; }

 private:
  void freeze();
  void present();

  FrameSink& sink_;
  const Clock& clock_;
  BlinkPhases blink_;
  Rasteriser raster_;
  Picture picture_{};
  bool blink_shown_ = true;
  bool blinking_ = false;  // the picture has blinking cells
  bool updating_ = true;
  bool presented_ = false;
  bool held_ = false;
  bool console_output_started_ = false;
  TeletypeCursor console_cursor_;
  CursorCell cursor_;  // row 0 until the run has ended
  BlinkPhases cursor_blink_{0, kCursorPhaseNs};
  bool cursor_shown_ = false;
};

}  // namespace zorb::host
