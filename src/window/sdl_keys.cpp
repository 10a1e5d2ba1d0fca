#include "window/sdl_keys.h"

#include <optional>

#include "console/pc_keys.h"

namespace zorb::host {

namespace {

struct NamedKey {
  SDL_Keycode code;
  PcKey key;
};

// F11 is missing: it is the window's.
constexpr std::array<NamedKey, 21> kNamedKeys{{
    {SDLK_UP, PcKey::kUp},         {SDLK_DOWN, PcKey::kDown},
    {SDLK_LEFT, PcKey::kLeft},     {SDLK_RIGHT, PcKey::kRight},
    {SDLK_HOME, PcKey::kHome},     {SDLK_END, PcKey::kEnd},
    {SDLK_PAGEUP, PcKey::kPageUp}, {SDLK_PAGEDOWN, PcKey::kPageDown},
    {SDLK_INSERT, PcKey::kInsert}, {SDLK_DELETE, PcKey::kDelete},
    {SDLK_F1, PcKey::kF1},         {SDLK_F2, PcKey::kF2},
    {SDLK_F3, PcKey::kF3},         {SDLK_F4, PcKey::kF4},
    {SDLK_F5, PcKey::kF5},         {SDLK_F6, PcKey::kF6},
    {SDLK_F7, PcKey::kF7},         {SDLK_F8, PcKey::kF8},
    {SDLK_F9, PcKey::kF9},         {SDLK_F10, PcKey::kF10},
    {SDLK_F12, PcKey::kF12},
}};

// The keypad's keys without Num Lock, as a PC gives them.
constexpr std::array<NamedKey, 11> kKeypadKeys{{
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

template <std::size_t N>
std::optional<PcKey> find_key(const std::array<NamedKey, N>& table, SDL_Keycode code) {
  for (const NamedKey& named : table) {
    if (named.code == code) return named.key;
  }
  return std::nullopt;
}

std::optional<PcKey> pc_key_of(const SDL_Keysym& keysym) {
  if (const auto key = find_key(kNamedKeys, keysym.sym)) return key;
  if ((keysym.mod & KMOD_NUM) == 0) return find_key(kKeypadKeys, keysym.sym);
  return std::nullopt;
}

// The keys whose character is a control code, which no text event carries.
std::optional<std::uint32_t> control_character(SDL_Keycode code) {
  switch (code) {
    case SDLK_RETURN:
    case SDLK_KP_ENTER:
      return 13;
    case SDLK_TAB:
      return 9;
    case SDLK_BACKSPACE:
      return 8;
    case SDLK_ESCAPE:
      return 27;
    default:
      return std::nullopt;
  }
}

// AltGr (the mode key) types the layout's third characters: it is no Alt.
unsigned modifiers_of(Uint16 mod) {
  const bool alt = (mod & KMOD_ALT) != 0 && (mod & KMOD_MODE) == 0;
  return ((mod & KMOD_SHIFT) != 0 ? key_modifier::kShift : 0u) |
         ((mod & KMOD_CTRL) != 0 ? key_modifier::kCtrl : 0u) | (alt ? key_modifier::kAlt : 0u);
}

KeyAction action_of(const SDL_KeyboardEvent& key) {
  if (key.state == SDL_RELEASED) return KeyAction::kRelease;
  return key.repeat != 0 ? KeyAction::kRepeat : KeyAction::kPress;
}

// A key code that stands for the character its key types on the layout, unshifted.
bool is_character_code(SDL_Keycode code) {
  return code >= ' ' && (code & SDLK_SCANCODE_MASK) == 0 && code != SDLK_DELETE;
}

}  // namespace

WindowCommand window_command_of(const SDL_KeyboardEvent& key) {
  const SDL_Keycode code = key.keysym.sym;
  const bool alt = (key.keysym.mod & KMOD_ALT) != 0;
  if (code == SDLK_F11 || (alt && (code == SDLK_RETURN || code == SDLK_KP_ENTER))) {
    return WindowCommand::kToggleFullscreen;
  }
  return WindowCommand::kNone;
}

void SdlKeys::take(const SDL_Event& event, std::vector<KeyEvent>& out) {
  if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) {
    take_key(event.key, out);
  } else if (event.type == SDL_TEXTINPUT) {
    take_text(event.text.text, out);
  }
}

void SdlKeys::take_key(const SDL_KeyboardEvent& key, std::vector<KeyEvent>& out) {
  const KeyAction action = action_of(key);
  const unsigned modifiers = modifiers_of(key.keysym.mod);
  drop_next_text_ = true;
  if (action == KeyAction::kRelease && let_go_typed(key.keysym.scancode, out)) return;
  // A release always counts, so that no arrow stays held.
  const bool not_the_games =
      (key.keysym.mod & KMOD_GUI) != 0 || window_command_of(key) != WindowCommand::kNone;
  if (not_the_games && action != KeyAction::kRelease) return;
  std::optional<KeyEvent> event;
  if (const auto pc_key = pc_key_of(key.keysym)) {
    event = pc_key_event(*pc_key, modifiers, action);
  } else if (const auto character = control_character(key.keysym.sym)) {
    event = character_key_event(*character, modifiers, action);
  } else if (key.keysym.sym == SDLK_PAUSE) {
    if ((modifiers & key_modifier::kCtrl) != 0 && action != KeyAction::kRelease) {
      event = break_key_event(action);
    }
  } else if (is_character_code(key.keysym.sym) &&
             (modifiers & (key_modifier::kCtrl | key_modifier::kAlt)) != 0) {
    event = character_key_event(static_cast<std::uint32_t>(key.keysym.sym), modifiers, action);
  } else if (action != KeyAction::kRelease) {
    drop_next_text_ = false;  // its text event types it
    next_text_action_ = action;
    next_text_key_ = key.keysym.scancode;
  }
  if (!event) return;
  note_arrow(*event);
  out.push_back(std::move(*event));
}

void SdlKeys::take_text(const char* utf8, std::vector<KeyEvent>& out) {
  const KeyAction action = next_text_action_;
  const bool drop = drop_next_text_;
  drop_next_text_ = false;
  next_text_action_ = KeyAction::kPress;
  if (drop) return;
  for (const std::uint32_t character : code_points_of(utf8)) {
    auto event = character_key_event(character, 0, action);
    if (!event) continue;
    typed_[next_text_key_] = event->text;
    out.push_back(std::move(*event));
  }
}

bool SdlKeys::let_go_typed(SDL_Scancode key, std::vector<KeyEvent>& out) {
  const auto typed = typed_.find(key);
  if (typed == typed_.end()) return false;
  out.push_back(KeyEvent{std::move(typed->second), Arrow::kNone, KeyAction::kRelease});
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
