#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

#include "linux/sdl/sdl_api.h"
#include "linux/system/run_log.h"
#include "pixels/pixel_display.h"
#include "window/shared_memory_canvas.h"
#include "window/window_geometry.h"

namespace zorb::host {

// The game's window: SDL's video on the calling thread, which must be the main thread and the
// only one that makes SDL's event calls from then on. It shows the text mode's 720 x 400 frames
// at 4:3 in the middle of the window, black around them, each picture pixel drawn as a sharp
// block at whole multiples of 720 x 540 and smoothly scaled at other sizes; resizable, full
// screen on request (the desktop's resolution, no mode change), drawn at the drawable's own
// resolution on high-DPI displays. Titled "Zorbellion", with the cow as icon. On X11 SDL's
// renderer draws into memory the X server shares, which is shown without a round trip to the
// server (SharedMemoryCanvas); elsewhere SDL presents the picture itself.
class SdlWindow final : public FrameSink {
 public:
  // Opens the window on SDL with its video up, or nullptr when it cannot be made (the reason goes
  // to the log).
  static std::unique_ptr<SdlWindow> open(const SdlApi& sdl, RunLog& log);
  ~SdlWindow() override;
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Uploads the frame and shows it. The pixels stay as they are until the next frame (the
  // display's own buffer), so the window can upload them again after a resize.
  void present(const std::uint8_t* rgba, const Picture& picture) override;
  // Shows the frame last uploaded again, as after the window was uncovered or resized.
  void redraw();
  void toggle_fullscreen();
  bool fullscreen() const;
  // Takes the window off the screen at the end of the run.
  void hide();

  Uint32 id() const { return sdl_.get_window_id(window_); }
  // The descriptor of the window system's connection, which is readable when it has events for
  // the window (X11's socket), or -1 for a window system that does not tell it.
  int connection_fd() const;

 private:
  SdlWindow(const SdlApi& sdl, SDL_Window* window, RunLog& log)
      : sdl_(sdl), window_(window), log_(log) {}

  bool draw_on_canvas();
  bool draw_with_sdl();
  bool make_texture();
  void drop_renderer();
  void fit_canvas();

  SDL_Texture* picture_scaled_for(const Scaling& scaling);
  SDL_Texture* enlarged_texture(const Scaling& scaling);

  const SdlApi& sdl_;
  SDL_Window* window_;
  RunLog& log_;
  std::unique_ptr<SharedMemoryCanvas> canvas_;  // on X11; SDL presents without one
  SDL_Surface* canvas_surface_ = nullptr;       // the canvas's memory, which the renderer draws on
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  SDL_Texture* enlarged_ = nullptr;  // the picture enlarged by whole factors, filtered when drawn
  Scaling enlarged_for_;             // what enlarged_ was made for, even when it could not be
  const std::uint8_t* frame_ = nullptr;  // the last frame uploaded; until the first, black shows
};

}  // namespace zorb::host
