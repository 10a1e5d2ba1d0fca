#pragma once

#include <vector>

#include "ports/key_source.h"
#include "windows/window/window_loop.h"

namespace zorb::windows {

// The window's keyboard: presses, repeats and releases as the window reports them, as PC keys.
class WindowKeys final : public KeySource {
 public:
  explicit WindowKeys(WindowLoop& loop) : loop_(loop) {}

  bool bytes_are_keys() const override { return false; }
  void take_events(std::vector<KeyEvent>& out) override;
  void wait_readable(std::int64_t deadline_ns) override;
  bool releases_reported() const override { return true; }

 private:
  WindowLoop& loop_;
};

}  // namespace zorb::windows
