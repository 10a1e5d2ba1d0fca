/*
 * Turns host keys into the text and arrow events that a PC keyboard would give a program.
 * pc_key_event_of filters out presses made with the system modifier, then sends named keys through
 * a visitor and other characters to character_key_event. The resulting text is one byte for a
 * character, or a zero byte and a scan code for an extended key. front_end_command_of looks at the
 * same HostKey independently: pc_key_event_of still makes an event for a key that is also a
 * front-end command. Nothing here keeps state between keys.
 */
#include "console/pc_keys.h"

#include <array>
#include <string_view>

#include "console/cp437.h"
#include "console/utf8.h"

namespace zorb {

namespace {

struct ScanCodes {
  std::uint8_t plain, shift, ctrl, alt;
};

// The PC keyboard's scan codes of each key in the order of PcKey, alone and with Shift, Ctrl
// or Alt.
constexpr std::array<ScanCodes, 24> kScanCodes{{
    {72, 72, 141, 152},   {80, 80, 145, 160},   {75, 75, 115, 155}, {77, 77, 116, 157},
    {71, 71, 119, 151},   {79, 79, 117, 159},   {73, 73, 132, 153}, {81, 81, 118, 161},
    {82, 82, 146, 162},   {83, 83, 147, 163},   {59, 84, 94, 104},  {60, 85, 95, 105},
    {61, 86, 96, 106},    {62, 87, 97, 107},    {63, 88, 98, 108},  {64, 89, 99, 109},
    {65, 90, 100, 110},   {66, 91, 101, 111},   {67, 92, 102, 112}, {68, 93, 103, 113},
    {133, 135, 137, 139}, {134, 136, 138, 140}, {76, 76, 143, 76},  {15, 15, 15, 15},
}};
// pc_key_text uses the enum value as an index, so every key needs a row and kBackTab must stay
// last. The order of the rows is not checked.
static_assert(kScanCodes.size() == static_cast<std::size_t>(PcKey::kBackTab) + 1);

// Neighbouring keys have consecutive codes, so a key's code is the row's first code plus its
// position: "e" is at 2 in the row that starts at 16, giving 18.
std::optional<unsigned> row_scan(std::string_view row, unsigned first, std::uint32_t c) {
  const std::size_t at = row.find(static_cast<char>(c));
  if (at == std::string_view::npos) return std::nullopt;
  return first + static_cast<unsigned>(at);
}

}  // namespace

std::optional<unsigned> alt_scan_code(std::uint32_t c) {
  if (c >= 'A' && c <= 'Z') c += 'a' - 'A';
  // Must come before the row searches, which cut the character down to a char: 0x171 would
  // otherwise be found as "q", 0x71.
  if (c == 0 || c > 127) return std::nullopt;
  if (auto scan = row_scan("qwertyuiop[]", 16, c)) return scan;
  if (auto scan = row_scan("asdfghjkl;'`", 30, c)) return scan;
  if (auto scan = row_scan("\\zxcvbnm,./", 43, c)) return scan;
  if (auto scan = row_scan("1234567890-=", 120, c)) return scan;
  switch (c) {
    case 13:
      return 28;
    case 9:
      return 165;
    case 8:
    case 127:
      return 14;
    default:
      return std::nullopt;
  }
}

std::optional<std::string> ctrl_key_text(std::uint32_t c) {
  // The low five bits are the letter's place in the alphabet in either case: "c" (0x63) and "C"
  // (0x43) both give 3.
  if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) return character_key_text(c & 0x1f);
  switch (c) {
    case '@':
    case '2':
    case ' ':
      return extended_key_text(3);
    case '[':
      return character_key_text(27);
    case '\\':
      return character_key_text(28);
    case ']':
      return character_key_text(29);
    case '^':
    case '6':
      return character_key_text(30);
    case '_':
    case '-':
      return character_key_text(31);
    case 13:
      return character_key_text(10);
    case 8:
    case 127:
      return character_key_text(127);
    case 9:
      return extended_key_text(148);
    default:
      // No control text exists for this key, and modified_key_text then falls back to the plain
      // character.
      return std::nullopt;
  }
}

std::string typed_key_text(std::uint32_t c) {
  // Code 127 is typed as a backspace, 8; with Ctrl, both 8 and 127 give 127 instead.
  if (c == 127) return character_key_text(8);
  if (c == 0) return extended_key_text(3);  // Ctrl+@, as a PC gives it
  if (c < 128) return character_key_text(c);
  // A PC's keyboard typed its accented letters and symbols in the code page's upper half.
  for (unsigned code = 128; code < 256; ++code) {
    // The code page is searched backwards, from code point to byte: U+00E9 is found at 130. A
    // character without a match is typed as a question mark.
    if (cp437_code_point(static_cast<std::uint8_t>(code)) == c) return character_key_text(code);
  }
  return character_key_text('?');
}

std::string character_key_text(unsigned code) {
  return std::string(1, static_cast<char>(code));
}

std::string extended_key_text(unsigned scan_code) {
  // The braces build a string of exactly two characters; made from a C string, it would end at the
  // leading zero.
  return std::string{'\0', static_cast<char>(scan_code)};
}

std::string pc_key_text(PcKey key, unsigned modifiers) {
  const ScanCodes& codes = kScanCodes[static_cast<std::size_t>(key)];
  // With several modifiers held, Alt wins over Ctrl and Ctrl over Shift: Up with Ctrl and Alt
  // gives 152.
  const unsigned scan = (modifiers & key_modifier::kAlt)     ? codes.alt
                        : (modifiers & key_modifier::kCtrl)  ? codes.ctrl
                        : (modifiers & key_modifier::kShift) ? codes.shift
                                                             : codes.plain;
  return extended_key_text(scan);
}

Arrow arrow_of(PcKey key) {
  switch (key) {
    case PcKey::kUp:
      return Arrow::kUp;
    case PcKey::kDown:
      return Arrow::kDown;
    case PcKey::kLeft:
      return Arrow::kLeft;
    case PcKey::kRight:
      return Arrow::kRight;
    default:
      return Arrow::kNone;
  }
}

std::optional<KeyEvent> pc_key_event(PcKey key, unsigned modifiers, KeyAction action) {
  const Arrow arrow = arrow_of(key);
  if (action != KeyAction::kRelease) return KeyEvent{pc_key_text(key, modifiers), arrow, action};
  // Only arrows report their release, so that a program can tell when a direction is let go. The
  // event has no text, so nothing is typed twice.
  if (arrow == Arrow::kNone) return std::nullopt;
  return KeyEvent{"", arrow, action};
}

std::string modified_key_text(std::uint32_t character, unsigned modifiers) {
  if ((modifiers & key_modifier::kAlt) != 0) {
    // Alt with a character that has no scan code, such as "!", falls through to Ctrl and then to
    // plain typing.
    if (const auto scan = alt_scan_code(character)) return extended_key_text(*scan);
  }
  if ((modifiers & key_modifier::kCtrl) != 0) {
    if (auto text = ctrl_key_text(character)) return *text;
  }
  return typed_key_text(character);
}

std::optional<KeyEvent> character_key_event(std::uint32_t character, unsigned modifiers,
                                            KeyAction action) {
  // A release carries the plain character whatever modifiers are held: letting go of "c" after
  // Ctrl+C gives "c", not code 3.
  if (action == KeyAction::kRelease)
    return KeyEvent{typed_key_text(character), Arrow::kNone, action};
  if (character == '\t' && (modifiers & key_modifier::kShift) != 0) {
    // Shift+Tab has its own scan code, 15, and so is handled as an extended key and not as the
    // character 9.
    return pc_key_event(PcKey::kBackTab, 0, action);
  }
  return KeyEvent{modified_key_text(character, modifiers & ~key_modifier::kShift), Arrow::kNone,
                  action};
}

std::vector<std::uint32_t> code_points_of(std::string_view utf8) {
  std::vector<std::uint32_t> code_points;
  while (!utf8.empty()) {
    const Utf8Character character = read_utf8(utf8);
    // A character cut short by the end of the text is malformed too.
    code_points.push_back(character.complete() ? character.code : kReplacementCharacter);
    // The first incomplete character ends the loop, so a text that is cut short gives one
    // replacement character at its end.
    if (!character.complete()) break;
    utf8.remove_prefix(character.length);
  }
  return code_points;
}

KeyEvent break_key_event(KeyAction action) {
  return KeyEvent{std::string(2, '\0'), Arrow::kNone, action};
}

namespace {

// The event of a named key, by what its name stands for.
struct NamedKeyEvent {
  unsigned modifiers;
  KeyAction action;

  std::optional<KeyEvent> operator()(PcKey key) const {
    return pc_key_event(key, modifiers, action);
  }
  std::optional<KeyEvent> operator()(ControlCharacterKey key) const {
    return character_key_event(key.code, modifiers, action);
  }
  std::optional<KeyEvent> operator()(PauseKey /*unused*/) const {
    if (action == KeyAction::kRelease || (modifiers & key_modifier::kCtrl) == 0) {
      return std::nullopt;
    }
    return break_key_event(action);
  }
};

std::optional<KeyEvent> typed_or_named_event_of(const HostKey& key) {
  // The name decides when a key has both a name and a character.
  if (key.named) return std::visit(NamedKeyEvent{key.modifiers, key.action}, *key.named);
  if (key.character) return character_key_event(*key.character, key.modifiers, key.action);
  return std::nullopt;
}

}  // namespace

std::optional<KeyEvent> pc_key_event_of(const HostKey& key) {
  // Releases pass even with the system modifier, so an arrow that was pressed before it does not
  // seem to be held on.
  if (key.action != KeyAction::kRelease && (key.modifiers & key_modifier::kSystem) != 0) {
    return std::nullopt;
  }
  std::optional<KeyEvent> event = typed_or_named_event_of(key);
  if (event) event->fire_button = key.fire_button;
  return event;
}

KeyEvent any_key_press() {
  // The dereference relies on a carriage return without the system modifier giving an event for
  // every action.
  return *pc_key_event_of(HostKey{ControlCharacterKey{'\r'}, std::nullopt});
}

FrontEndCommand front_end_command_of(const HostKey& key) {
  if (!key.named) return FrontEndCommand::kNone;
  const auto* pc_key = std::get_if<PcKey>(&*key.named);
  const auto* control = std::get_if<ControlCharacterKey>(&*key.named);
  const bool alt = (key.modifiers & key_modifier::kAlt) != 0;
  // F11 counts with any modifiers, Enter only with Alt and only as a named control key. The action
  // is not examined, so a press and a release get the same answer.
  if ((pc_key != nullptr && *pc_key == PcKey::kF11) ||
      (alt && control != nullptr && control->code == '\r')) {
    return FrontEndCommand::kToggleFullscreen;
  }
  return FrontEndCommand::kNone;
}

}  // namespace zorb
