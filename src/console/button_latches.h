#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "ports/joystick_port.h"

namespace zorb {

// The four button latches, numbered as the game port numbers them (0 A button 1, 1 B button 1,
// 2 A button 2, 3 B button 2), and their sampling at every PC clock tick (65,536 / 1,193,182 s)
// from the first joystick call to the end of the run.
//
// The sampling needs no thread of its own: at every look (each joystick call) it counts the ticks
// that have passed since the last look, exactly on the program's clock, and if any has, latches
// every clear button that is held. Presses the port saw in between latch as well, so that a press
// shorter than a tick, or made while nobody reads, is not lost.
class ButtonLatches {
 public:
  static constexpr int kButtons = 4;
  static constexpr std::int64_t kTickClocks = 65'536;
  static constexpr std::int64_t kTimerHz = 1'193'182;

  explicit ButtonLatches(JoystickPort& port) : port_(port) {}

  bool sampling() const { return sampling_; }
  // The first joystick call: presses before it are never latched.
  void start_sampling(std::int64_t now_ns);
  // also_held: buttons held down by other means than the port (the keyboard's), as bits 1 << n.
  void sample(std::int64_t now_ns, unsigned also_held = 0);

  // A press that did not come through the port (the keyboard's stand-ins for the buttons).
  void press(int button);
  // The latch's value, cleared in the same indivisible step.
  bool take(int button) { return latches_[static_cast<std::size_t>(button)].exchange(false); }

  // Whole ticks in elapsed_ns, computed in integers so that long runs do not drift or overflow.
  static std::int64_t ticks_in(std::int64_t elapsed_ns);

 private:
  void latch_presses(unsigned presses);

  JoystickPort& port_;
  std::array<std::atomic<bool>, kButtons> latches_{};
  bool sampling_ = false;
  std::int64_t started_ns_ = 0;
  std::int64_t ticks_seen_ = 0;
};

}  // namespace zorb
