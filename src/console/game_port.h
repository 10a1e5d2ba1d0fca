#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

#include "console/button_latches.h"
#include "ports/joystick_port.h"

namespace zorb {

// The game port as the game sees it: joysticks A and B, each with two axes on 0 to 255 and two
// buttons, fed by any number of joystick sources through their events, and the four button
// latches with their clock-tick sampling. The rules, for every source alike:
// - A pad takes the first free joystick when it is plugged in, A before B; further pads wait, in
//   the order they came, until one is unplugged. A stand-in drives joystick A and takes none.
// - A source's axis reads its d-pad where a direction is held, else its stick on the game port's
//   scale (console/stick_scale.h): at rest between 50 and 100.
// - Where several sources drive one joystick, an axis that one of them deflects reads that one,
//   the most recently deflected first; else centred. A button is held while any of them holds it.
// - An axis that some source has reported reads centred once none does (a pad pulled out while
//   steering stops the gunner rather than running it into the edge); one that no source has ever
//   reported reads -1. An unplugged pad's buttons are up.
// - A button going down on a source latches at once, once sampling has started, so that no press
//   is lost between two ticks.
// Events come from any thread (the gamepads' input thread) while the game's thread reads.
class GamePort final : public JoystickPort {
 public:
  static constexpr int kJoysticks = 2;
  static constexpr int kAxes = 2 * kJoysticks;
  // The most sources the port keeps at once; a source plugged in beyond them is not heard.
  static constexpr std::size_t kMostSources = 8;
  static constexpr int kNotReported = -1;

  GamePort() { sources_.reserve(kMostSources); }

  void post(const JoystickEvent& event) override;
  std::uint64_t reads() const override { return reads_.load(std::memory_order_relaxed); }

  // Axes 0 to 3 (A-X, A-Y, B-X, B-Y) on 0 to 255, or kNotReported.
  std::array<int, kAxes> axes() const;
  // Button 0 to 3, numbered as ButtonLatches::number_of; any other number is never held.
  bool held(int button) const;

  bool sampling() const { return latches_.sampling(); }
  void start_sampling(std::int64_t now_ns) { latches_.start_sampling(now_ns); }
  // The look at the buttons at every joystick call: latches what is held if a tick has passed.
  void sample(std::int64_t now_ns);
  // The latch of button 0 to 3, cleared in the same indivisible step.
  bool take(int button) { return latches_.take(button); }

 private:
  static constexpr int kNoJoystick = -1;

  struct Source {
    JoystickSource id;
    int joystick = kNoJoystick;           // kNoJoystick while a pad waits for a free one
    std::array<std::int32_t, 2> stick{};  // X and Y on the raw scale
    unsigned down = 0;                    // buttons and directions held, as bits 1 << control
    unsigned reported = 0;                // axes that the source gives, as bits 1 << axis
    std::array<int, 2> reading{};         // each axis as last read, on the port's scale
    std::array<std::uint64_t, 2> deflected_at{};  // when each axis last moved off centre
  };

  void plug(JoystickSource id);
  void unplug(JoystickSource id);
  void move(Source& source, JoystickControl control, std::int32_t value);
  void read_axes(Source& source);
  void note_reported(const Source& source);
  Source* find(JoystickSource id);
  int first_free_joystick() const;
  int axis_value(int axis) const;
  unsigned held_bits() const;

  mutable std::mutex mutex_;
  std::vector<Source> sources_;  // in the order they were plugged in
  unsigned ever_reported_ = 0;   // axes 0 to 3, as bits 1 << axis
  std::uint64_t events_ = 0;     // the order of things, for plugging and deflections
  ButtonLatches latches_;
  mutable std::atomic<std::uint64_t> reads_{0};  // the game's looks: axes() and sample()
};

}  // namespace zorb
