#pragma once

#include "page/browser/page_clock.h"
#include "page/browser/page_keys.h"
#include "page/browser/page_services.h"
#include "page/page_pads.h"
#include "pixels/pixel_display.h"
#include "ports/shell.h"

namespace zorb::web {

// The canvas, through the page's script.
class CanvasFrames final : public host::FrameSink {
 public:
  void present(const std::uint8_t* rgba, const Picture& picture) override;
};

// The browser page's front end: the clock, the canvas, the sound worklet, the gamepads and the
// keys, made in that order. The page's keyboard and canvas are its console, so the fatal report
// always asks for a key, and the system has nothing to do around the run. One run is one
// program: "Play again" makes a new shell, as starting the program again does.
class PageShell final : public Shell {
 public:
  PageShell();
  PageShell(const PageShell&) = delete;
  PageShell& operator=(const PageShell&) = delete;

  Devices devices() override { return {display_, keys_, tones_, clock_, {true, true}}; }
  SystemHooks& system() override { return nothing_around_the_run_; }

  void start(JoystickPort& joysticks) override {
    pads_.attach(joysticks);
    started_ = true;
  }
  void write_console(std::string_view text) override { display_.write_console_output(text); }
  void release(int cursor_row, int cursor_col, bool) override {
    display_.release(cursor_row, cursor_col);
  }
  // The silence reaches the worklet; the gamepads are heard no more, their port ending with the
  // run.
  void shut_down() noexcept override {
    pads_.detach();
    tones_.flush();
  }

  // Waits until the player asks to play. Before the run the empty screen shows meanwhile; after
  // it the last picture stays, its cursor blinking after an orderly end.
  void wait_for_start();

 private:
  PageClock clock_;
  CanvasFrames frames_;
  host::PixelDisplay display_;
  PageToneSink tones_;
  PagePads pads_;
  PageServices services_;
  PageKeys keys_;
  SystemHooks nothing_around_the_run_;
  bool started_ = false;
};

}  // namespace zorb::web
