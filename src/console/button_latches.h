#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace zorb {

// The four button latches and their sampling at every PC clock tick (65,536 / 1,193,182 s) from
// the first joystick call to the end of the run.
//
// The sampling needs no thread of its own: at every look (each joystick call) it counts the ticks
// that have passed since the last look, exactly on the program's clock, and if any has, latches
// every clear button that is held. Presses the game port sees in between latch at once, from any
// thread, so that a press shorter than a tick, or made while nobody reads, is not lost.
class ButtonLatches {
 public:
  static constexpr int kButtons = 4;
  static constexpr std::int64_t kTickClocks = 65'536;
  static constexpr std::int64_t kTimerHz = 1'193'182;

  // The game port's numbering of the buttons, which the latches, the held buttons and the game's
  // joystick_button(n) (button n / 2) share: 0 A button 1, 1 B button 1, 2 A button 2,
  // 3 B button 2. joystick: 0 A, 1 B; button: 0 button 1, 1 button 2.
  static constexpr int number_of(int joystick, int button) { return joystick + 2 * button; }

  bool sampling() const { return sampling_.load(std::memory_order_acquire); }
  // The first joystick call: presses before it are never latched.
  void start_sampling(std::int64_t now_ns);
  // held: the buttons held down now, as bits 1 << number. The game's thread only.
  void sample(std::int64_t now_ns, unsigned held);

  // A press seen as it happened; any thread.
  void press(int button);
  // The latch's value, cleared in the same indivisible step.
  bool take(int button) { return latches_[static_cast<std::size_t>(button)].exchange(false); }

  // Whole ticks in elapsed_ns, computed in integers so that long runs do not drift or overflow.
  static std::int64_t ticks_in(std::int64_t elapsed_ns);

 private:
  std::array<std::atomic<bool>, kButtons> latches_{};
  std::atomic<bool> sampling_{false};
  std::int64_t started_ns_ = 0;
  std::int64_t ticks_seen_ = 0;
};

}  // namespace zorb
