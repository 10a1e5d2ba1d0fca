#pragma once

#include <vector>

#include "linux/system/stdin_keys.h"
#include "ports/key_source.h"
#include "window/window_loop.h"

namespace zorb::host {

// Keys from redirected standard input (a file or a pipe) while the picture is in the window:
// every byte one key, the end of the input the end of the run, as on the terminal. While no
// byte has come the window goes on being served; its keyboard types nothing.
class WindowStdinKeys final : public KeySource {
 public:
  // How often a pipe with nothing in it is looked at again.
  static constexpr std::int64_t kLookPeriodNs = 4 * kNanosPerMilli;

  WindowStdinKeys(int input_fd, WindowLoop& loop, MonotonicClock& clock)
      : input_fd_(input_fd), bytes_(input_fd), loop_(loop), clock_(clock) {
    loop_.keep_keys(false);
  }

  bool bytes_are_keys() const override { return true; }
  void take_events(std::vector<KeyEvent>& out) override;
  void wait_readable(std::int64_t) override {}
  bool releases_reported() const override { return false; }

 private:
  bool input_waiting() const;

  int input_fd_;
  StdinKeys bytes_;
  WindowLoop& loop_;
  MonotonicClock& clock_;
};

}  // namespace zorb::host
