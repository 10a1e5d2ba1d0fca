#include "host/window/sdl_window.h"

#include <string>
#include <string_view>

#include "host/raster/icon.h"
#include "host/raster/rasteriser.h"
#include "host/window/window_geometry.h"

namespace zorb::host {

namespace {

constexpr const char* kTitle = "Zorbellion";
constexpr int kIconSize = 64;
// Small enough for a corner of the screen, large enough that the text can still be read.
constexpr int kMinimumWidth = 360;
constexpr int kMinimumHeight = 270;

int opening_scale() {
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) != 0) return 1;
  return initial_scale(usable.w, usable.h);
}

void set_icon(SDL_Window* window) {
  std::vector<std::uint8_t> rgba = cow_icon_rgba(kIconSize);
  SDL_Surface* icon = SDL_CreateRGBSurfaceWithFormatFrom(rgba.data(), kIconSize, kIconSize, 32,
                                                         kIconSize * 4, SDL_PIXELFORMAT_RGBA32);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window, icon);
  SDL_FreeSurface(icon);
}

SDL_Window* create_window() {
  const int scale = opening_scale();
  SDL_Window* window = SDL_CreateWindow(
      kTitle, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, kShownWidth * scale,
      kShownHeight * scale, SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN);
  if (window == nullptr) return nullptr;
  SDL_SetWindowMinimumSize(window, kMinimumWidth, kMinimumHeight);
  set_icon(window);
  return window;
}

SDL_Texture* create_texture(SDL_Renderer* renderer) {
  SDL_Texture* texture =
      SDL_CreateTexture(renderer, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                        Rasteriser::kWidth, Rasteriser::kHeight);
  if (texture != nullptr) SDL_SetTextureScaleMode(texture, SDL_ScaleModeNearest);
  return texture;
}

// Whether the renderer draws through an OpenGL that runs on the processor (a machine or a virtual
// display without a graphics card): its rasteriser threads then cost more for each picture than
// SDL's own software renderer, which the idle game's blinking would feel.
bool on_software_opengl(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0 || info.name == nullptr ||
      std::string_view(info.name).rfind("opengl", 0) != 0) {
    return false;
  }
  constexpr unsigned kGlRenderer = 0x1F01;
  using GetString = const unsigned char* (*)(unsigned);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const unsigned char* name = get_string != nullptr ? get_string(kGlRenderer) : nullptr;
  if (name == nullptr) return false;
  const std::string_view gl = reinterpret_cast<const char*>(name);
  return gl.find("llvmpipe") != gl.npos || gl.find("softpipe") != gl.npos ||
         gl.find("Software Rasterizer") != gl.npos;
}

SDL_Renderer* create_renderer(SDL_Window* window) {
  SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, 0);
  if (renderer == nullptr || !on_software_opengl(renderer)) return renderer;
  SDL_DestroyRenderer(renderer);
  // The window's pixels straight to the display, not through the software OpenGL again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  return SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
}

void log_failure(RunLog& log, const char* what) {
  log.line(std::string("window: ") + what + ": " + SDL_GetError());
}

void log_opened(RunLog& log, SDL_Window* window, SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  SDL_GetRendererInfo(renderer, &info);
  int w = 0;
  int h = 0;
  SDL_GetWindowSize(window, &w, &h);
  log.line(std::string("window: video driver ") + SDL_GetCurrentVideoDriver() + ", renderer " +
           (info.name != nullptr ? info.name : "unnamed") + ", " + std::to_string(w) + " x " +
           std::to_string(h));
}

}  // namespace

std::unique_ptr<SdlWindow> SdlWindow::open(RunLog& log) {
  // Sharp pixels whatever the renderer, and the desktop's screen saver left alone: a game left
  // at its game-over wait should not keep the screen awake.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    log_failure(log, "no video");
    return nullptr;
  }
  SDL_Window* window = create_window();
  SDL_Renderer* renderer = window != nullptr ? create_renderer(window) : nullptr;
  SDL_Texture* texture = renderer != nullptr ? create_texture(renderer) : nullptr;
  if (texture == nullptr) {
    log_failure(log, "cannot be made");
    if (renderer != nullptr) SDL_DestroyRenderer(renderer);
    if (window != nullptr) SDL_DestroyWindow(window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  log_opened(log, window, renderer);
  std::unique_ptr<SdlWindow> opened(new SdlWindow(window, renderer, texture));
  opened->redraw();  // black, before the window shows
  SDL_ShowWindow(window);
  return opened;
}

SdlWindow::~SdlWindow() {
  SDL_DestroyTexture(texture_);
  SDL_DestroyRenderer(renderer_);
  SDL_DestroyWindow(window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

void SdlWindow::present(const std::uint8_t* rgba, const Picture&) {
  SDL_UpdateTexture(texture_, nullptr, rgba, Rasteriser::kPitch);
  uploaded_ = true;
  redraw();
}

void SdlWindow::redraw() {
  int w = 0;
  int h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  const PixelRect place = letterbox(w, h);
  const SDL_Rect target{place.x, place.y, place.w, place.h};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  if (uploaded_) SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  SDL_RenderPresent(renderer_);
}

bool SdlWindow::fullscreen() const {
  return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0;
}

// The mouse pointer would stand in the middle of the picture on the whole screen.
void SdlWindow::toggle_fullscreen() {
  const bool whole_screen = !fullscreen();
  SDL_SetWindowFullscreen(window_, whole_screen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0);
  SDL_ShowCursor(whole_screen ? SDL_DISABLE : SDL_ENABLE);
}

void SdlWindow::hide() {
  SDL_HideWindow(window_);
}

}  // namespace zorb::host
