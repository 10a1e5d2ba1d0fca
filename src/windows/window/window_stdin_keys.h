#pragma once

#include <windows.h>

#include <memory>
#include <vector>

#include "ports/key_source.h"
#include "windows/window/window_loop.h"

namespace zorb::windows {

// Keys from redirected standard input (a file or a pipe) while the picture shows in the window:
// every byte one key, waited for while the window is serviced. A thread of its own reads the
// bytes, since a read that waits would stop the window. The end of the input ends the run in
// order; a read error ends it with the error's number.
class WindowStdinKeys final : public KeySource {
 public:
  // Starts reading `input`; throws StartupFailure when the reading thread cannot start.
  WindowStdinKeys(HANDLE input, WindowLoop& loop);
  // A read still waiting is cancelled; the thread, should it go on, touches only what it shares.
  ~WindowStdinKeys() override;
  WindowStdinKeys(const WindowStdinKeys&) = delete;
  WindowStdinKeys& operator=(const WindowStdinKeys&) = delete;

  bool bytes_are_keys() const override { return true; }
  void take_events(std::vector<KeyEvent>& out) override;
  void wait_readable(std::int64_t) override {}
  bool releases_reported() const override { return false; }

  struct Shared;  // what the reading thread and the game thread share

 private:
  WindowLoop& loop_;
  std::shared_ptr<Shared> shared_;
  HANDLE thread_ = nullptr;
};

}  // namespace zorb::windows
