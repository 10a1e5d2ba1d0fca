#include "console/input_devices.h"

#include <algorithm>

namespace zorb {

namespace {

constexpr std::size_t kReadChunk = 256;

}  // namespace

InputDevices::InputDevices(KeySource& keys, JoystickPort& joystick, Clock& clock,
                           ScreenRefresh& refresh, bool keyboard_stick)
    : keys_(keys),
      joystick_(joystick),
      clock_(clock),
      refresh_(refresh),
      keyboard_stick_on_(keyboard_stick && !keys.bytes_are_keys()),
      latches_(joystick) {
  // Untouched, the keyboard joystick rests in the centre, so the gunner stands still.
  if (keyboard_stick_on_) axis_values_[0] = KeyboardStick::kRest;
}

std::string InputDevices::read_key() {
  if (keys_.bytes_are_keys()) return next_byte_key();
  pump();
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
    keys_.wait_readable(decoder_.deadline_ns());
  }
}

std::string InputDevices::next_byte_key() {
  refresh_.refresh();  // the read may wait for the next byte
  char byte = 0;
  keys_.read(std::span<char>(&byte, 1));
  return std::string(1, byte);
}

int InputDevices::joystick_axis(int n) {
  if (n < 0 || n > 3) raise_illegal_function_call(input_site::kAxisNumber);
  pump();  // keys typed before the first joystick call press no button
  start_sampling();
  measure_axes();
  if (n == 0 && keyboard_stick_on_) {
    const int reading = stick_.take_reading(clock_.now_ns());
    if (reading != KeyboardStick::kNotDeflected) return reading;
  }
  return axis_values_[static_cast<std::size_t>(n)];
}

int InputDevices::joystick_button(int n) {
  if (n < 0 || n > 7) raise_illegal_function_call(input_site::kButtonNumber);
  pump();
  start_sampling();
  latches_.sample(clock_.now_ns());
  const int button = n / 2;
  const bool pressed = n % 2 == 0 ? latches_.take(button) : joystick_.button_held(button);
  return pressed ? -1 : 0;
}

void InputDevices::discard_pending_keys() {
  pump();
  buffer_.clear();
}

void InputDevices::start_sampling() {
  if (!latches_.sampling()) latches_.start_sampling(clock_.now_ns());
}

// An axis that no joystick has reported keeps its last value.
void InputDevices::measure_axes() {
  for (std::size_t axis = 0; axis < axis_values_.size(); ++axis) {
    const int value = joystick_.axis(static_cast<int>(axis));
    if (value >= 0) axis_values_[axis] = std::min(value, 255);
  }
}

// Takes in the terminal's bytes that have arrived. Redirected input is read only by read_key,
// because reading it waits.
void InputDevices::pump() {
  if (keys_.bytes_are_keys()) return;
  std::array<char, kReadChunk> chunk;
  for (std::size_t n; (n = keys_.read(chunk)) > 0;) {
    decode(std::string_view(chunk.data(), n), clock_.now_ns());
  }
  if (decoder_.deadline_ns() < 0) return;  // nothing unfinished to time out
  const std::int64_t now = clock_.now_ns();
  decoder_.expire(now, events_);
  for (const KeyEvent& event : events_) handle(event, now);
  events_.clear();
}

void InputDevices::decode(std::string_view bytes, std::int64_t now_ns) {
  decoder_.feed(bytes, now_ns, events_);
  for (const KeyEvent& event : events_) handle(event, now_ns);
  events_.clear();
}

void InputDevices::handle(const KeyEvent& event, std::int64_t now_ns) {
  switch (event.kind) {
    case KeyEvent::Kind::kKeyboardProtocolReply:
      if (protocol_on_) return;
      protocol_on_ = true;
      keys_.keyboard_protocol_supported();
      stick_.set_releases_reported(true);
      return;
    case KeyEvent::Kind::kDeviceAttributesReply:
      return;
    case KeyEvent::Kind::kCursorPositionReply:
      keys_.cursor_position_reported(event.row, event.column);
      return;
    case KeyEvent::Kind::kKey:
      handle_key(event, now_ns);
      return;
  }
}

void InputDevices::handle_key(const KeyEvent& event, std::int64_t now_ns) {
  if (keyboard_stick_on_) {
    if (event.arrow != Arrow::kNone) stick_.on_arrow(event.arrow, event.action, now_ns);
    if (event.text == "1") latches_.press(0);
    if (event.text == "2") latches_.press(2);
  }
  if (event.text.empty() || buffer_.size() >= kKeyBufferSize) return;
  buffer_.push_back(event.text);
}

}  // namespace zorb
