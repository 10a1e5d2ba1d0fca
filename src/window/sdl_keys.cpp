#include "window/sdl_keys.h"

#include <optional>

namespace zorb::host {

namespace {

// SDL's names of the keys that type no character of their own.
constexpr std::array<KeyName<SDL_Keycode>, 28> kKeyNames{{
    {SDLK_UP, PcKey::kUp},
    {SDLK_DOWN, PcKey::kDown},
    {SDLK_LEFT, PcKey::kLeft},
    {SDLK_RIGHT, PcKey::kRight},
    {SDLK_HOME, PcKey::kHome},
    {SDLK_END, PcKey::kEnd},
    {SDLK_PAGEUP, PcKey::kPageUp},
    {SDLK_PAGEDOWN, PcKey::kPageDown},
    {SDLK_INSERT, PcKey::kInsert},
    {SDLK_DELETE, PcKey::kDelete},
    {SDLK_F1, PcKey::kF1},
    {SDLK_F2, PcKey::kF2},
    {SDLK_F3, PcKey::kF3},
    {SDLK_F4, PcKey::kF4},
    {SDLK_F5, PcKey::kF5},
    {SDLK_F6, PcKey::kF6},
    {SDLK_F7, PcKey::kF7},
    {SDLK_F8, PcKey::kF8},
    {SDLK_F9, PcKey::kF9},
    {SDLK_F10, PcKey::kF10},
    {SDLK_F11, PcKey::kF11},
    {SDLK_F12, PcKey::kF12},
    {SDLK_RETURN, ControlCharacterKey{13}},
    {SDLK_KP_ENTER, ControlCharacterKey{13}},
    {SDLK_TAB, ControlCharacterKey{9}},
    {SDLK_BACKSPACE, ControlCharacterKey{8}},
    {SDLK_ESCAPE, ControlCharacterKey{27}},
    {SDLK_PAUSE, PauseKey{}},
}};

// The keypad's keys without Num Lock, as a PC gives them.
constexpr std::array<KeyName<SDL_Keycode>, 11> kKeypadKeys{{
    {SDLK_KP_8, PcKey::kUp},
    {SDLK_KP_2, PcKey::kDown},
    {SDLK_KP_4, PcKey::kLeft},
    {SDLK_KP_6, PcKey::kRight},
    {SDLK_KP_7, PcKey::kHome},
    {SDLK_KP_1, PcKey::kEnd},
    {SDLK_KP_9, PcKey::kPageUp},
    {SDLK_KP_3, PcKey::kPageDown},
    {SDLK_KP_0, PcKey::kInsert},
    {SDLK_KP_PERIOD, PcKey::kDelete},
    {SDLK_KP_5, PcKey::kBegin},
}};

std::optional<NamedKey> named_key_of(const SDL_Keysym& keysym) {
  if (const auto key = find_key_name(kKeyNames, keysym.sym)) return key;
  if ((keysym.mod & KMOD_NUM) == 0) return find_key_name(kKeypadKeys, keysym.sym);
  return std::nullopt;
}

// AltGr (the mode key) types the layout's third characters: it is no Alt.
unsigned modifiers_of(Uint16 mod) {
  const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
  return ((mod & KMOD_SHIFT) != 0 ? key_modifier::kShift : 0u) |
         ((mod & KMOD_CTRL) != 0 ? key_modifier::kCtrl : 0u) | (alt ? key_modifier::kAlt : 0u) |
         ((mod & KMOD_GUI) != 0 ? key_modifier::kSystem : 0u);
}

KeyAction action_of(const SDL_KeyboardEvent& key) {
  if (key.state == SDL_RELEASED) return KeyAction::kRelease;
  return key.repeat != 0 ? KeyAction::kRepeat : KeyAction::kPress;
}

// A key code that stands for the character its key types on the layout, unshifted.
bool is_character_code(SDL_Keycode code) {
  return code >= ' ' && (code & SDLK_SCANCODE_MASK) == 0 && code != SDLK_DELETE;
}

// With Ctrl or Alt a character key's text is the plain character or none at all, so the key is
// read by its key code.
std::optional<std::uint32_t> character_of(const SDL_Keysym& keysym, unsigned modifiers) {
  if ((modifiers & (key_modifier::kCtrl | key_modifier::kAlt)) == 0) return std::nullopt;
  if (!is_character_code(keysym.sym)) return std::nullopt;
  return static_cast<std::uint32_t>(keysym.sym);
}

// The joystick button of the key in the 1 or 2 place of the top row: the scancode is the place,
// whatever the layout types there.
std::uint8_t fire_button_of(SDL_Scancode key) {
  if (key == SDL_SCANCODE_1) return 1;
  return key == SDL_SCANCODE_2 ? 2 : 0;
}

HostKey host_key_of(const SDL_KeyboardEvent& key) {
  const unsigned modifiers = modifiers_of(key.keysym.mod);
  return HostKey{named_key_of(key.keysym), character_of(key.keysym, modifiers), modifiers,
                 action_of(key), fire_button_of(key.keysym.scancode)};
}

}  // namespace

WindowCommand window_command_of(const SDL_KeyboardEvent& key) {
  return front_end_command_of(host_key_of(key));
}

WindowCommand SdlKeys::take(const SDL_Event& event, std::vector<KeyEvent>& out) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) return take_key(event.key, out);
  if (event.type == SDL_TEXTINPUT) take_text(event.text.text, out);
  return WindowCommand::kNone;
}

WindowCommand SdlKeys::take_key(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out) {
  const HostKey host = host_key_of(key);
  drop_next_text_ = true;
  if (host.action == KeyAction::kRelease && let_go_typed(key.keysym.scancode, out)) {
    return WindowCommand::kNone;
  }
  // The window's own keys; their releases count as any other's.
  const WindowCommand command = front_end_command_of(host);
  if (command != WindowCommand::kNone && host.action != KeyAction::kRelease) {
    return host.action == KeyAction::kPress ? command : WindowCommand::kNone;
  }
  if (!host.named && !host.character) {
    if (host.action == KeyAction::kRelease) return WindowCommand::kNone;
    // Its text event types it: Shift, AltGr and the layout are in the text already.
    drop_next_text_ = false;
    next_text_action_ = host.action;
    next_text_modifiers_ = host.modifiers & key_modifier::kSystem;
    next_text_key_ = key.keysym.scancode;
    return WindowCommand::kNone;
  }
  if (auto event = pc_key_event_of(host)) {
    note_arrow(*event);
    out.push_back(std::move(*event));
  }
  return WindowCommand::kNone;
}

void SdlKeys::take_text(const char* utf8, std::vector<KeyEvent>& out) {
  const KeyAction action = next_text_action_;
  const unsigned modifiers = next_text_modifiers_;
  const bool drop = drop_next_text_;
  const SDL_Scancode key = next_text_key_;
  drop_next_text_ = false;
  next_text_action_ = KeyAction::kPress;
  next_text_modifiers_ = 0;
  next_text_key_ = SDL_SCANCODE_UNKNOWN;  // text that follows no key press comes from no place
  if (drop) return;
  for (const std::uint32_t character : code_points_of(utf8)) {
    auto event =
        pc_key_event_of(HostKey{std::nullopt, character, modifiers, action, fire_button_of(key)});
    if (!event) continue;
    typed_[key] = event->text;
    out.push_back(std::move(*event));
  }
}

bool SdlKeys::let_go_typed(SDL_Scancode key, std::vector<KeyEvent>& out) {
  const auto typed = typed_.find(key);
  if (typed == typed_.end()) return false;
  out.push_back(
      KeyEvent{std::move(typed->second), Arrow::kNone, KeyAction::kRelease, fire_button_of(key)});
  typed_.erase(typed);
  return true;
}

void SdlKeys::note_arrow(const KeyEvent& event) {
  if (event.arrow == Arrow::kNone) return;
  held_arrows_[static_cast<std::size_t>(event.arrow)] = event.action != KeyAction::kRelease;
}

void SdlKeys::let_go(std::vector<KeyEvent>& out) {
  for (std::size_t arrow = 0; arrow < held_arrows_.size(); ++arrow) {
    if (!held_arrows_[arrow]) continue;
    held_arrows_[arrow] = false;
    out.push_back(KeyEvent{"", static_cast<Arrow>(arrow), KeyAction::kRelease});
  }
  for (auto& [key, text] : typed_) {
    out.push_back(KeyEvent{std::move(text), Arrow::kNone, KeyAction::kRelease});
  }
  typed_.clear();
}

}  // namespace zorb::host
