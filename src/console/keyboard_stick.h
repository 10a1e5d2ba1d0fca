#pragma once

#include <cstdint>

#include "console/stick_scale.h"
#include "ports/clock.h"
#include "ports/key_event.h"

namespace zorb {

// Left and Right steer joystick A's X axis from the keyboard, Down centres it.
//
// When the terminal reports releases (the kitty protocol), an arrow deflects the stick from its
// press to its release. Otherwise a key gives only a press, then after the auto-repeat delay a
// stream of repeats: a lone press deflects the next two axis-0 readings (one frame: the frame
// tests left on its first reading and right on its second), and once repeats come the stick
// stays deflected until none has come for 1.5 times the repeat interval seen so far. A tap thus
// moves one column and a hold moves steadily.
class KeyboardStick {
 public:
  static constexpr int kFullLeft = kStickFullLow;
  static constexpr int kFullRight = kStickFullHigh;
  static constexpr int kRest = kStickRest;
  static constexpr int kNotDeflected = -1;

  // The guess of the repeat interval before any has been measured, and the shortest gap taken as
  // a measurement (repeats read together after a long frame arrive with no gap between them).
  static constexpr std::int64_t kDefaultRepeatIntervalNs = 60 * kNanosPerMilli;
  static constexpr std::int64_t kShortestRepeatIntervalNs = 12 * kNanosPerMilli;
  // A hold that neither repeats nor ends for this long lost its release (the key was let go
  // before the terminal began to report releases).
  static constexpr std::int64_t kSilentHoldLimitNs = 2 * kNanosPerSecond;

  void set_releases_reported(bool reported) { releases_reported_ = reported; }
  void on_arrow(Arrow arrow, KeyAction action, std::int64_t now_ns);
  // One reading of axis 0: kFullLeft, kFullRight, or kNotDeflected.
  int take_reading(std::int64_t now_ns);

 private:
  void on_legacy_arrow(Arrow arrow, std::int64_t now_ns);
  void on_reported_arrow(Arrow arrow, KeyAction action, std::int64_t now_ns);
  void centre();
  void deflect_one_frame(Arrow arrow);
  std::int64_t linger_ns() const { return repeat_interval_ns_ * 3 / 2; }

  bool releases_reported_ = false;
  Arrow direction_ = Arrow::kNone;
  int readings_left_ = 0;  // readings that a press still deflects
  bool held_ = false;      // reported mode: pressed and not yet released
  std::int64_t last_event_ns_ = 0;
  std::int64_t deflected_until_ns_ = 0;  // legacy mode: while repeats keep coming
  std::int64_t repeat_interval_ns_ = kDefaultRepeatIntervalNs;
};

}  // namespace zorb
