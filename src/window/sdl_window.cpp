#include "window/sdl_window.h"

#include <SDL_syswm.h>

#include <optional>
#include <string>
#include <string_view>
#include <type_traits>

#include "pixels/icon.h"
#include "pixels/rasteriser.h"
#include "window/window_geometry.h"

namespace zorb::host {

static_assert(
    std::is_same_v<decltype(SdlApi::get_window_wm_info), decltype(&::SDL_GetWindowWMInfo)>);

namespace {

constexpr const char* kTitle = "Zorbellion";
constexpr int kIconSize = 64;
// Small enough for a corner of the screen, large enough that the text can still be read.
constexpr int kMinimumWidth = 360;
constexpr int kMinimumHeight = 270;

int opening_scale(const SdlApi& sdl) {
  SDL_Rect usable{};
  if (sdl.get_display_usable_bounds(0, &usable) != 0) return 1;
  return initial_scale(usable.w, usable.h);
}

void set_icon(const SdlApi& sdl, SDL_Window* window) {
  std::vector<std::uint8_t> rgba = cow_icon_rgba(kIconSize);
  SDL_Surface* icon = sdl.create_rgb_surface_with_format_from(
      rgba.data(), kIconSize, kIconSize, 32, kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  sdl.set_window_icon(window, icon);
  sdl.free_surface(icon);
}

SDL_Window* create_window(const SdlApi& sdl) {
  const int scale = opening_scale(sdl);
  SDL_Window* window = sdl.create_window(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kShownWidth * scale,
      kShownHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return nullptr;
  sdl.set_window_minimum_size(window, kMinimumWidth, kMinimumHeight);
  set_icon(sdl, window);
  return window;
}

SDL_Texture* create_texture(const SdlApi& sdl, SDL_Renderer* renderer) {
  SDL_Texture* texture =
      sdl.create_texture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                         Rasteriser::kWidth, Rasteriser::kHeight);
  if (texture != nullptr) sdl.set_texture_scale_mode(texture, SDL_ScaleModeNearest);
  return texture;
}

// Whether the renderer draws through an OpenGL that runs on the processor (a machine or a virtual
// display without a graphics card): its rasteriser threads then cost more for each picture than
// SDL's own software renderer, which the idle game's blinking would feel.
bool on_software_opengl(const SdlApi& sdl, SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (sdl.get_renderer_info(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).rfind("opengl", 0) != 0) {
    return false;
  }
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(sdl.gl_get_proc_address("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view gl = reinterpret_cast<const char*>(name);
  return gl.find("llvmpipe") != gl.npos || gl.find("softpipe") != gl.npos ||
         gl.find("Software Rasterizer") != gl.npos;
}

SDL_Renderer* create_renderer(const SdlApi& sdl, SDL_Window* window) {
  SDL_Renderer* renderer = sdl.create_renderer(window, -1, 0);
  if (renderer == nullptr || !on_software_opengl(sdl, renderer)) return renderer;
  sdl.destroy_renderer(renderer);
  // The window's pixels straight to the display, not through the software OpenGL again.
  sdl.set_hint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return sdl.create_renderer(window, -1, SDL_RENDERER_SOFTWARE);
}

// What SDL tells of the window's X11 display and window, when it is on X11.
std::optional<SDL_SysWMinfo> x11_info(const SdlApi& sdl, SDL_Window* window) {
  SDL_SysWMinfo info{};
  SDL_VERSION(&info.version);
  if (sdl.get_window_wm_info(window, &info) != SDL_TRUE || info.subsystem != SDL_SYSWM_X11) {
    return std::nullopt;
  }
  return info;
}

void log_failure(const SdlApi& sdl, RunLog& log, const char* what) {
  log.line(std::string("window: ") + what + ": " + sdl.get_error());
}

void log_opened(const SdlApi& sdl, RunLog& log, SDL_Window* window, SDL_Renderer* renderer,
                bool on_canvas) {
  SDL_RendererInfo info{};
  sdl.get_renderer_info(renderer, &info);
  int w = 0;
  int h = 0;
  sdl.get_window_size(window, &w, &h);
  log.line(std::string("window: video driver ") + sdl.get_current_video_driver() + ", renderer " +
           (info.name != nullptr ? info.name : "unnamed") + ", " + std::to_string(w) + " x " +
           std::to_string(h) + (on_canvas ? ", shown through shared memory" : ""));
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(const SdlApi& sdl, RunLog& log) {
  // Sharp pixels for every texture that asks for no other filter, and the desktop's screen saver
  // left alone: a game left at its game-over wait should not keep the screen awake.
  sdl.set_hint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  sdl.set_hint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  SDL_Window* window = create_window(sdl);
  if (window == nullptr) {
    log_failure(sdl, log, "cannot be made");
    return nullptr;
  }
  std::unique_ptr<SdlWindow> opened(new SdlWindow(sdl, window, log));
  if (!opened->draw_on_canvas() && !opened->draw_with_sdl()) {
    log_failure(sdl, log, "cannot be made");
    return nullptr;
  }
  log_opened(sdl, log, window, opened->renderer_, opened->canvas_ != nullptr);
  opened->redraw();  // black, before the window shows
  sdl.show_window(window);
  return opened;
}

SdlWindow::~SdlWindow() {
  drop_renderer();
  canvas_.reset();
  sdl_.destroy_window(window_);
}

// SDL's software renderer draws into the canvas's memory, at the window's size.
bool SdlWindow::draw_on_canvas() {
  const std::optional<SDL_SysWMinfo> info = x11_info(sdl_, window_);
  if (!info) return false;
  canvas_ = SharedMemoryCanvas::open(DisplayString(info->info.x11.display),
                                     static_cast<std::uint32_t>(info->info.x11.window), log_);
  if (canvas_ == nullptr) return false;
  fit_canvas();
  return canvas_ != nullptr;
}

bool SdlWindow::draw_with_sdl() {
  renderer_ = create_renderer(sdl_, window_);
  return renderer_ != nullptr && make_texture();
}

// The frame's texture for the renderer now in use, with the last frame in it.
bool SdlWindow::make_texture() {
  texture_ = create_texture(sdl_, renderer_);
  if (texture_ == nullptr) return false;
  if (frame_ != nullptr) sdl_.update_texture(texture_, nullptr, frame_, Rasteriser::kPitch);
  return true;
}

// The textures go with their renderer.
void SdlWindow::drop_renderer() {
  if (enlarged_ != nullptr) sdl_.destroy_texture(enlarged_);
  if (texture_ != nullptr) sdl_.destroy_texture(texture_);
  if (renderer_ != nullptr) sdl_.destroy_renderer(renderer_);
  if (canvas_surface_ != nullptr) sdl_.free_surface(canvas_surface_);
  enlarged_ = nullptr;
  enlarged_for_ = Scaling{};
  texture_ = nullptr;
  renderer_ = nullptr;
  canvas_surface_ = nullptr;
}

// A canvas of the window's size, and the renderer and texture that draw on it; when the server
// shares no memory of that size, SDL presents from then on.
void SdlWindow::fit_canvas() {
  int w = 0;
  int h = 0;
  sdl_.get_window_size(window_, &w, &h);
  if (canvas_surface_ != nullptr && canvas_->width() == w && canvas_->height() == h) return;
  drop_renderer();
  if (canvas_->resize(w, h)) {
    canvas_surface_ = sdl_.create_rgb_surface_with_format_from(canvas_->pixels(), w, h, 32, w * 4,
                                                               SDL_PIXELFORMAT_XRGB8888);
    renderer_ =
        canvas_surface_ != nullptr ? sdl_.create_software_renderer(canvas_surface_) : nullptr;
    if (renderer_ != nullptr && make_texture()) return;
    drop_renderer();
  }
  log_.line("window: no shared memory for " + std::to_string(w) + " x " + std::to_string(h) +
            "; SDL shows the picture");
  canvas_.reset();
  if (!draw_with_sdl()) log_failure(sdl_, log_, "has no renderer any more");
}

void SdlWindow::present(const std::uint8_t* rgba, const Picture&) {
  frame_ = rgba;
  if (texture_ != nullptr) sdl_.update_texture(texture_, nullptr, rgba, Rasteriser::kPitch);
  redraw();
}

void SdlWindow::redraw() {
  if (canvas_ != nullptr) {
    fit_canvas();
    if (canvas_ != nullptr) canvas_->pixels();  // once the server has read the last picture
  }
  if (renderer_ == nullptr) return;
  int w = 0;
  int h = 0;
  sdl_.get_renderer_output_size(renderer_, &w, &h);
  const PixelRect place = letterbox(w, h);
  SDL_Texture* shown = frame_ != nullptr ? picture_scaled_for(scaling_for(place)) : nullptr;
  const SDL_Rect target{place.x, place.y, place.w, place.h};
  sdl_.set_render_draw_color(renderer_, 0, 0, 0, 255);
  sdl_.render_clear(renderer_);
  if (shown != nullptr) sdl_.render_copy(renderer_, shown, nullptr, &target);
  sdl_.render_present(renderer_);
  if (canvas_ != nullptr) canvas_->show();
}

// The texture to draw into the picture's place: the picture itself, sharp, at whole multiples;
// else the picture enlarged by the whole factors, which the renderer filters down to the place
// (the picture itself, sharp, when the renderer cannot draw into a texture).
SDL_Texture* SdlWindow::picture_scaled_for(const Scaling& scaling) {
  if (!scaling.smooth) return texture_;
  SDL_Texture* enlarged = enlarged_texture(scaling);
  if (enlarged == nullptr || sdl_.set_render_target(renderer_, enlarged) != 0) return texture_;
  sdl_.render_copy(renderer_, texture_, nullptr, nullptr);  // nearest, by whole factors
  sdl_.set_render_target(renderer_, nullptr);
  return enlarged;
}

SDL_Texture* SdlWindow::enlarged_texture(const Scaling& scaling) {
  if (scaling == enlarged_for_) return enlarged_;
  if (enlarged_ != nullptr) sdl_.destroy_texture(enlarged_);
  enlarged_for_ = scaling;
  enlarged_ =
      sdl_.create_texture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET,
                          Rasteriser::kWidth * scaling.across, Rasteriser::kHeight * scaling.down);
  if (enlarged_ != nullptr) {
    sdl_.set_texture_scale_mode(enlarged_, SDL_ScaleModeLinear);
    sdl_.set_texture_blend_mode(enlarged_, SDL_BLENDMODE_NONE);
  }
  return enlarged_;
}

bool SdlWindow::fullscreen() const {
  return (sdl_.get_window_flags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The mouse pointer would stand in the middle of the picture on the whole screen.
void SdlWindow::toggle_fullscreen() {
  const bool whole_screen = !fullscreen();
  sdl_.set_window_fullscreen(window_, whole_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  sdl_.show_cursor(whole_screen ? SDL_DISABLE : SDL_ENABLE);
}

int SdlWindow::connection_fd() const {
  const std::optional<SDL_SysWMinfo> info = x11_info(sdl_, window_);
  return info ? ConnectionNumber(info->info.x11.display) : -1;
}

void SdlWindow::hide() {
  sdl_.hide_window(window_);
}

}  // namespace zorb::host
