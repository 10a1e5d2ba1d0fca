#pragma once

#include <deque>
#include <string>

#include "console/controls.h"
#include "support/event_log.h"

namespace zorb::testing {

// Keys, stick and buttons set by the test. Keys come from a queue; the stick reads `axis` (or the
// next of `axis_readings` while any remain); a button pressed with press() is reported once by
// its latched read.
class ScriptedControls final : public Controls {
 public:
  explicit ScriptedControls(EventLog& log) : log_(log) {}

  std::string read_key() override {
    log_.push_back("key");
    return take_key();
  }
  std::string wait_key() override {
    log_.push_back("wait key");
    return take_key();
  }
  int joystick_axis(int n) override {
    log_.push_back("axis " + std::to_string(n));
    if (!axis_readings.empty()) {
      const int value = axis_readings.front();
      axis_readings.pop_front();
      return value;
    }
    return axis;
  }
  int joystick_button(int n) override {
    log_.push_back("button " + std::to_string(n));
    const bool pressed = latches[n / 2];
    if (n % 2 == 0) latches[n / 2] = false;
    return pressed ? -1 : 0;
  }

  void press(int button) { latches[button] = true; }  // button 0 to 3, as the latches number them

  std::deque<std::string> keys;
  std::deque<int> axis_readings;
  int axis = 75;
  bool latches[4] = {false, false, false, false};

 private:
  std::string take_key() {
    if (keys.empty()) return "";
    std::string key = keys.front();
    keys.pop_front();
    return key;
  }
  EventLog& log_;
};

}  // namespace zorb::testing
