#include "console/key_buttons.h"

#include <optional>

#include "console/keyboard_stick.h"

namespace zorb {

namespace {

constexpr std::array<int, 2> kLatchOfKey{0, 2};  // 1: A button 1; 2: A button 2

// A key in the 1 or 2 place by its place, any other by what it types.
std::optional<std::size_t> key_of(const KeyEvent& event) {
  if (event.fire_button == 1 || event.fire_button == 2) return event.fire_button - 1U;
  if (event.text == "1") return 0;
  if (event.text == "2") return 1;
  return std::nullopt;
}

unsigned bit_of(std::size_t key) {
  return 1u << kLatchOfKey[key];
}

}  // namespace

unsigned KeyButtons::on_key(const KeyEvent& event, bool releases_reported, std::int64_t now_ns) {
  const auto key = key_of(event);
  if (!key) return kNoButton;
  Hold& hold = holds_[*key];
  if (event.action == KeyAction::kRelease) {
    hold.down = false;
    return kNoButton;
  }
  if (releases_reported) {
    hold.down = true;
    hold.last_event_ns = now_ns;
  }
  // A held key's repeats are typed again but press no button again.
  return event.action == KeyAction::kPress ? bit_of(*key) : kNoButton;
}

unsigned KeyButtons::held(std::int64_t now_ns) {
  unsigned bits = 0;
  for (std::size_t key = 0; key < holds_.size(); ++key) {
    Hold& hold = holds_[key];
    if (hold.down && now_ns - hold.last_event_ns > KeyboardStick::kSilentHoldLimitNs) {
      hold.down = false;
    }
    if (hold.down) bits |= bit_of(key);
  }
  return bits;
}

}  // namespace zorb
