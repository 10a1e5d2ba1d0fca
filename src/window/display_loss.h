#pragma once

#include "linux/sdl/sdl_api.h"

namespace zorb::host {

// The window's front end ends with this code when its display goes away (the X server ended, the
// connection closed), as a run whose terminal goes away does.
inline constexpr int kDisplayGoneExitCode = 129;

// Without it, Xlib ends the process itself when the connection to the X server breaks: with exit
// status 1 and its words on standard error, which the program holds back and never shows. While
// one lives, a broken connection calls `lost` instead, which must end the process and not return
// (Xlib can do nothing more on that connection). Only for SDL's x11 driver; elsewhere it does
// nothing. The handler takes no context, so `lost` is kept where it can reach it: one watch at a
// time.
class DisplayLossWatch {
 public:
  using Lost = void (*)(void* context);
  DisplayLossWatch(const SdlApi& sdl, Lost lost, void* context);
  ~DisplayLossWatch();
  DisplayLossWatch(const DisplayLossWatch&) = delete;
  DisplayLossWatch& operator=(const DisplayLossWatch&) = delete;

 private:
  void* library_ = nullptr;
  int (*previous_)(void* display) = nullptr;  // the handler found, put back at the end
};

}  // namespace zorb::host
