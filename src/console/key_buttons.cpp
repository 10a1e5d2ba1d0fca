#include "console/key_buttons.h"

#include <optional>

#include "console/keyboard_stick.h"

namespace zorb {

namespace {

// Key 1 is button 1, key 2 button 2: a key in the 1 or 2 place of the top row by its place, any
// other by what it types.
std::optional<std::size_t> key_of(const KeyEvent& event) {
  if (event.fire_button == 1 || event.fire_button == 2) return event.fire_button - 1U;
  if (event.text == "1") return 0;
  if (event.text == "2") return 1;
  return std::nullopt;
}

}  // namespace

// A held key's repeats are typed again but press no button again, nor hold one whose press came
// before the keyboard reported holds. A press of a key still held lost its release on the way:
// it is a press anew.
void KeyButtons::on_key(const KeyEvent& event, bool releases_reported, std::int64_t now_ns) {
  const auto key = key_of(event);
  if (!key) return;
  Hold& hold = holds_[*key];
  if (event.action != KeyAction::kPress) {
    if (hold.down && event.action == KeyAction::kRelease) set(*key, false);
    if (hold.down) hold.last_event_ns = now_ns;
    return;
  }
  if (hold.down) set(*key, false);
  set(*key, true);
  hold.last_event_ns = now_ns;
  if (!releases_reported) set(*key, false);
}

void KeyButtons::let_go_silent_holds(std::int64_t now_ns) {
  for (std::size_t key = 0; key < holds_.size(); ++key) {
    const Hold& hold = holds_[key];
    if (hold.down && now_ns - hold.last_event_ns > KeyboardStick::kSilentHoldLimitNs) {
      set(key, false);
    }
  }
}

void KeyButtons::set(std::size_t key, bool down) {
  holds_[key].down = down;
  port_.post(JoystickEvent::moved(source_, kJoystickButtons[key], down ? 1 : 0));
}

}  // namespace zorb
