#include "console/input_devices.h"

#include <algorithm>

namespace zorb {

InputDevices::InputDevices(KeySource& keys, GamePort& joystick, Clock& clock,
                           ScreenRefresh& refresh, bool keyboard_stick)
    : keys_(keys),
      joystick_(joystick),
      clock_(clock),
      refresh_(refresh),
      keyboard_stick_on_(keyboard_stick && !keys.bytes_are_keys()),
      key_buttons_(joystick, kKeyboardJoystick) {
  if (!keyboard_stick_on_) return;
  // Untouched, the keyboard joystick rests in the centre, so the gunner stands still.
  joystick_.post(JoystickEvent::plugged(kKeyboardJoystick));
  post_keyboard_stick(KeyboardStick::kNotDeflected);
}

std::string InputDevices::read_key() {
  if (keys_.bytes_are_keys()) return next_byte_key();
  pump();
  answered_ = presses_and_releases_;
  if (buffer_.empty()) return "";
  std::string key = std::move(buffer_.front());
  buffer_.pop_front();
  return key;
}

std::string InputDevices::wait_key() {
  if (keys_.bytes_are_keys()) return next_byte_key();
  for (;;) {
    std::string key = read_key();
    if (!key.empty()) return key;
    refresh_.refresh();
    keys_.wait_readable(kNoDeadline);
  }
}

std::string InputDevices::next_byte_key() {
  refresh_.refresh();  // the read may wait for the next byte
  events_.clear();
  keys_.take_events(events_);
  std::string key = events_.empty() ? std::string() : std::move(events_.front().text);
  events_.clear();
  return key;
}

int InputDevices::joystick_axis(int n) {
  if (n < 0 || n > 3) raise_illegal_function_call(input_site::kAxisNumber);
  pump();  // keys typed before the first joystick call press no button
  answered_ = presses_and_releases_;
  start_sampling();
  if (n == 0 && keyboard_stick_on_) post_keyboard_stick(stick_.take_reading(clock_.now_ns()));
  measure_axes();
  return axis_values_[static_cast<std::size_t>(n)];
}

int InputDevices::joystick_button(int n) {
  if (n < 0 || n > 7) raise_illegal_function_call(input_site::kButtonNumber);
  pump();
  answered_ = presses_and_releases_;
  start_sampling();
  const std::int64_t now = clock_.now_ns();
  key_buttons_.let_go_silent_holds(now);
  joystick_.sample(now);
  const int button = n / 2;
  const bool pressed = n % 2 == 0 ? joystick_.take(button) : joystick_.held(button);
  return pressed ? -1 : 0;
}

void InputDevices::wait_for_input_until(Clock&, std::int64_t deadline_ns) {
  if (keys_.bytes_are_keys() || !keys_.releases_reported()) return clock_.sleep_until(deadline_ns);
  pump();
  // A key pressed or let go since the controls were last read ends the wait, also one that came
  // before it began, while the program was busy (a weapon's tune).
  while (presses_and_releases_ == answered_ && clock_.now_ns() < deadline_ns) {
    keys_.wait_readable(deadline_ns);
    pump();
  }
}

void InputDevices::discard_pending_keys() {
  pump();
  buffer_.clear();
}

void InputDevices::start_sampling() {
  if (!joystick_.sampling()) joystick_.start_sampling(clock_.now_ns());
}

// The keyboard joystick's arrows are its d-pad.
void InputDevices::post_keyboard_stick(int reading) {
  joystick_.post(JoystickEvent::moved(kKeyboardJoystick, JoystickControl::kLeft,
                                      reading == KeyboardStick::kFullLeft ? 1 : 0));
  joystick_.post(JoystickEvent::moved(kKeyboardJoystick, JoystickControl::kRight,
                                      reading == KeyboardStick::kFullRight ? 1 : 0));
}

// An axis that no joystick has reported keeps its last value.
void InputDevices::measure_axes() {
  const std::array<int, GamePort::kAxes> values = joystick_.axes();
  for (std::size_t axis = 0; axis < axis_values_.size(); ++axis) {
    if (values[axis] != GamePort::kNotReported) axis_values_[axis] = values[axis];
  }
}

// Takes in the keys that have come. Redirected input is read only by read_key, because reading
// it waits.
void InputDevices::pump() {
  if (keys_.bytes_are_keys()) return;
  keys_.take_events(events_);
  stick_.set_releases_reported(keys_.releases_reported());
  const std::int64_t now = clock_.now_ns();
  for (const KeyEvent& event : events_) handle_key(event, now);
  events_.clear();
}

void InputDevices::handle_key(const KeyEvent& event, std::int64_t now_ns) {
  if (event.action != KeyAction::kRepeat) ++presses_and_releases_;
  const bool releases_reported = keys_.releases_reported();
  if (keyboard_stick_on_) {
    if (event.arrow != Arrow::kNone) stick_.on_arrow(event.arrow, event.action, now_ns);
    key_buttons_.on_key(event, releases_reported, now_ns);
  }
  if (event.action == KeyAction::kRelease) return;  // types nothing
  if (event.text.empty() || buffer_.size() >= kKeyBufferSize) return;
  // Where repeats cannot be told from presses, any key may be one.
  const bool may_be_repeat = event.action == KeyAction::kRepeat || !releases_reported;
  if (may_be_repeat && std::find(buffer_.begin(), buffer_.end(), event.text) != buffer_.end()) {
    return;
  }
  buffer_.push_back(event.text);
}

}  // namespace zorb
