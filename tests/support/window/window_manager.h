#pragma once

#include <sys/types.h>

#include <string>

namespace zorb::testing {

// A real window manager (Openbox, with its stock settings) on a test's X display, for what only a
// managed desktop does: fullscreen on request, frames, focus. Stopped with the object.
class WindowManager {
 public:
  explicit WindowManager(const std::string& display);
  ~WindowManager();
  WindowManager(const WindowManager&) = delete;
  WindowManager& operator=(const WindowManager&) = delete;

  // Whether it has taken the display over (it says so on the root window).
  bool running() const { return running_; }

 private:
  pid_t pid_ = -1;
  bool running_ = false;
};

}  // namespace zorb::testing
