#pragma once

#include <windows.h>

#include "windows/window/dib_canvas.h"

namespace zorb::windows {

// Who takes the window's input and its close request: returns whether it took the message, which
// the system's default handling then does not see.
class MessageTaker {
 public:
  virtual ~MessageTaker() = default;
  virtual bool take(UINT message, WPARAM wparam, LPARAM lparam) = 0;
};

// The program's window: titled "Zorbellion", with the program's icon, its client area the
// canvas's. It opens at the largest whole multiple of 720 x 540 that fits the work area of the
// main monitor, in that monitor's own pixels (the program is per-monitor DPI aware through its
// manifest), takes the size the system suggests when it moves to a monitor of another DPI, and
// switches between the window and a borderless whole screen over the monitor it is on.
class Win32Window {
 public:
  // Throws StartupFailure when the window cannot be made.
  Win32Window(DibCanvas& canvas, MessageTaker& taker);
  ~Win32Window();
  Win32Window(const Win32Window&) = delete;
  Win32Window& operator=(const Win32Window&) = delete;

  void toggle_fullscreen();
  void hide();
  HWND handle() const { return window_; }

 private:
  static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
  LRESULT handle(UINT message, WPARAM wparam, LPARAM lparam);
  void paint();

  DibCanvas& canvas_;
  MessageTaker& taker_;
  HWND window_ = nullptr;
  bool fullscreen_ = false;
  WINDOWPLACEMENT placement_{};  // where the window stood before the whole screen
};

}  // namespace zorb::windows
