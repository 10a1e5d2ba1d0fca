#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "console/controls.h"
#include "console/game_port.h"
#include "console/key_buttons.h"
#include "console/keyboard_stick.h"
#include "console/runtime_error.h"
#include "console/screen_refresh.h"
#include "ports/clock.h"
#include "ports/key_event.h"
#include "ports/key_source.h"

namespace zorb {

// Call sites of the input service's failures.
namespace input_site {
inline constexpr ErrorSite kAxisNumber{site_module::kInput, 0x0001};
inline constexpr ErrorSite kButtonNumber{site_module::kInput, 0x0002};
}  // namespace input_site

// The console's keyboard and joystick. Keys come from the key source: a keyboard's keys kept in a
// small keyboard buffer, or, from redirected standard input, one byte per key. The joystick is
// the game port, which the host's joysticks feed, and the keyboard joystick (arrows and the keys
// 1 and 2) with them when keys come from a keyboard.
class InputDevices final : public Controls {
 public:
  // Keys typed beyond this many unread ones are dropped, as the PC's full keyboard buffer drops
  // them. A repeat of a key that is still waiting unread is not queued, so that a held key's
  // auto-repeat builds no backlog; where the keyboard cannot tell repeats from presses (a
  // terminal without releases), that holds for every key.
  static constexpr std::size_t kKeyBufferSize = 15;

  // The keyboard joystick's source on the game port.
  static constexpr JoystickSource kKeyboardJoystick{JoystickSource::Kind::kStandIn, 0};

  InputDevices(KeySource& keys, GamePort& joystick, Clock& clock, ScreenRefresh& refresh,
               bool keyboard_stick);

  std::string read_key() override;
  std::string wait_key() override;
  int joystick_axis(int n) override;
  int joystick_button(int n) override;
  // The clock is the service's own.
  void wait_for_input_until(Clock& clock, std::int64_t deadline_ns) override;

  // Forgets the keys typed so far, so that a prompt waits for a key typed after it shows.
  void discard_pending_keys();

 private:
  std::string next_byte_key();
  void pump();
  void handle_key(const KeyEvent& event, std::int64_t now_ns);
  void start_sampling();
  void post_keyboard_stick(int reading);
  void measure_axes();

  KeySource& keys_;
  GamePort& joystick_;
  Clock& clock_;
  ScreenRefresh& refresh_;
  const bool keyboard_stick_on_;
  KeyboardStick stick_;
  KeyButtons key_buttons_;
  std::vector<KeyEvent> events_;
  std::deque<std::string> buffer_;
  std::array<int, 4> axis_values_{};
  std::uint64_t presses_and_releases_ = 0;
  std::uint64_t answered_ = 0;  // presses_and_releases_ when the keys or the joystick were read
};

}  // namespace zorb
