#include "vt/key_decoder.h"

#include <array>
#include <optional>

#include "console/pc_keys.h"
#include "console/utf8.h"

namespace zorb::host {

namespace {

constexpr char kEsc = 0x1b;
// Longer unfinished CSI sequences are consumed without being kept, so that nothing grows
// without bound.
constexpr std::size_t kMaxSequence = 64;

using key_modifier::kCtrl;
using key_modifier::kShift;

void push_key(std::vector<TerminalEvent>& out, std::string text, Arrow arrow = Arrow::kNone,
              KeyAction action = KeyAction::kPress) {
  out.push_back(TerminalEvent{TerminalEvent::Kind::kKey, KeyEvent{std::move(text), arrow, action}});
}

// The keys that the terminal names (its sequences' codes, kitty's key numbers) and the characters
// typed, through the lookup that every front end's keys go through.
void push_host_key(std::vector<TerminalEvent>& out, const HostKey& key) {
  if (auto event = pc_key_event_of(key)) {
    out.push_back(TerminalEvent{TerminalEvent::Kind::kKey, std::move(*event)});
  }
}

void push_pc_key(std::vector<TerminalEvent>& out, PcKey key, unsigned mods, KeyAction action) {
  push_host_key(out, HostKey{key, std::nullopt, mods, action});
}

void push_typed(std::vector<TerminalEvent>& out, std::uint32_t character,
                KeyAction action = KeyAction::kPress) {
  push_host_key(out, HostKey{std::nullopt, character, 0, action});
}

std::string extended(unsigned scan) {
  return extended_key_text(scan);
}

// The modifiers of xterm's and kitty's "1 + modifiers" number. Those beyond Shift, Alt and Ctrl
// (the system key, the lock keys) change no key a terminal sends.
unsigned modifiers_of(int number) {
  constexpr unsigned kKnown = kShift | key_modifier::kAlt | kCtrl;
  return number >= 1 ? static_cast<unsigned>(number - 1) & kKnown : 0;
}

// The numbers of a CSI sequence: up to four fields separated by ';', each with up to three
// parts separated by ':'. Absent numbers are -1.
struct CsiParams {
  std::array<std::array<int, 3>, 4> field{};

  explicit CsiParams(std::string_view body) {
    for (auto& parts : field) parts.fill(-1);
    std::size_t f = 0;
    std::size_t p = 0;
    for (const char c : body) {
      if (c == ';') {
        ++f, p = 0;
      } else if (c == ':') {
        ++p;
      } else if (f < field.size() && p < field[f].size()) {
        int& n = field[f][p];
        n = n < 0 ? 0 : n;
        if (n < 10'000'000) n = n * 10 + (c - '0');
      }
    }
  }
  int value(std::size_t f, std::size_t p, int fallback) const {
    return field[f][p] < 0 ? fallback : field[f][p];
  }
  unsigned mods() const { return modifiers_of(value(1, 0, 1)); }
  KeyAction action() const {
    switch (value(1, 1, 1)) {
      case 2:
        return KeyAction::kRepeat;
      case 3:
        return KeyAction::kRelease;
      default:
        return KeyAction::kPress;
    }
  }
};

std::optional<PcKey> tilde_key(int n) {
  switch (n) {
    case 1:
    case 7:
      return PcKey::kHome;
    case 2:
      return PcKey::kInsert;
    case 3:
      return PcKey::kDelete;
    case 4:
    case 8:
      return PcKey::kEnd;
    case 5:
      return PcKey::kPageUp;
    case 6:
      return PcKey::kPageDown;
    case 23:
      return PcKey::kF11;
    case 24:
      return PcKey::kF12;
    default:
      break;
  }
  if (n >= 11 && n <= 15) return static_cast<PcKey>(static_cast<int>(PcKey::kF1) + n - 11);
  if (n >= 17 && n <= 21) return static_cast<PcKey>(static_cast<int>(PcKey::kF6) + n - 17);
  return std::nullopt;
}

std::optional<PcKey> letter_key(char final) {
  switch (final) {
    case 'A':
      return PcKey::kUp;
    case 'B':
      return PcKey::kDown;
    case 'C':
      return PcKey::kRight;
    case 'D':
      return PcKey::kLeft;
    case 'H':
      return PcKey::kHome;
    case 'F':
      return PcKey::kEnd;
    case 'E':
      return PcKey::kBegin;
    case 'P':
      return PcKey::kF1;
    case 'Q':
      return PcKey::kF2;
    case 'R':
      return PcKey::kF3;
    case 'S':
      return PcKey::kF4;
    case 'Z':
      return PcKey::kBackTab;
    default:
      return std::nullopt;
  }
}

// Keys of the keypad in kitty's private-use range, as the characters they type.
std::optional<std::uint32_t> kitty_keypad_character(int code) {
  if (code >= 57399 && code <= 57408) return static_cast<std::uint32_t>('0' + code - 57399);
  constexpr std::string_view kSymbols = "./*-+\r=,";
  if (code >= 57409 && code <= 57416) {
    return static_cast<unsigned char>(kSymbols[static_cast<std::size_t>(code - 57409)]);
  }
  return std::nullopt;
}

std::optional<PcKey> kitty_keypad_key(int code) {
  constexpr std::array kKeys{PcKey::kLeft,   PcKey::kRight,    PcKey::kUp,   PcKey::kDown,
                             PcKey::kPageUp, PcKey::kPageDown, PcKey::kHome, PcKey::kEnd,
                             PcKey::kInsert, PcKey::kDelete,   PcKey::kBegin};
  if (code < 57417 || code >= 57417 + static_cast<int>(kKeys.size())) return std::nullopt;
  return kKeys[static_cast<std::size_t>(code - 57417)];
}

void push_kitty_functional(std::vector<TerminalEvent>& out, int code, unsigned mods,
                           KeyAction action) {
  constexpr int kPause = 57362;
  if (auto key = kitty_keypad_key(code)) return push_pc_key(out, *key, mods, action);
  if (code == kPause) return push_host_key(out, HostKey{PauseKey{}, std::nullopt, mods, action});
  if (action == KeyAction::kRelease) return;
  // The keypad's characters come as they are, whatever is held with them.
  if (auto character = kitty_keypad_character(code)) push_typed(out, *character, action);
  // Modifier keys, media keys and F13 onwards type nothing.
}

// Kitty reports a character by its unshifted code (and, with flag 4 only, the shifted one), so
// Shift counts where neither Alt nor Ctrl changed the key.
std::string kitty_char_text(std::uint32_t code, int shifted, unsigned mods) {
  std::string text = modified_key_text(code, mods);
  if ((mods & kShift) == 0 || text != typed_key_text(code)) return text;
  if (shifted >= 0) return typed_key_text(static_cast<std::uint32_t>(shifted));
  if (code >= 'a' && code <= 'z') return character_key_text(code - ('a' - 'A'));
  return text;
}

void push_kitty_key(std::vector<TerminalEvent>& out, const CsiParams& params) {
  const int code = params.value(0, 0, 0);
  if (code >= 57344) return push_kitty_functional(out, code, params.mods(), params.action());
  if (params.action() == KeyAction::kRelease) {
    // Named by the plain character, whatever was held with it.
    return push_host_key(out, HostKey{std::nullopt, static_cast<std::uint32_t>(code), params.mods(),
                                      KeyAction::kRelease});
  }
  push_key(out,
           kitty_char_text(static_cast<std::uint32_t>(code), params.value(0, 1, -1), params.mods()),
           Arrow::kNone, params.action());
}

bool is_private_marker(char c) {
  return c >= '<' && c <= '?';
}
bool is_intermediate(char c) {
  return c >= 0x20 && c <= 0x2f;
}

// `body` after its '?'.
void push_reply(std::vector<TerminalEvent>& out, std::string_view body, char final) {
  using Kind = TerminalEvent::Kind;
  if (final == 'u') out.push_back(TerminalEvent{Kind::kKeyboardProtocolReply, {}});
  if (final == 'c') out.push_back(TerminalEvent{Kind::kDeviceAttributesReply, {}});
  if (final == 'R') {
    const CsiParams params(body);
    out.push_back(TerminalEvent{
        Kind::kCursorPositionReply, {}, params.value(0, 0, 0), params.value(1, 0, 0)});
  }
}

// CSI row ; column R: a terminal may answer our question in this form, which is also F3 with
// modifiers. Whoever knows whether an answer is owed decides.
void push_cursor_position_or_key(std::vector<TerminalEvent>& out, const CsiParams& params) {
  TerminalEvent event{
      TerminalEvent::Kind::kCursorPositionReply, {}, params.value(0, 0, 0), params.value(1, 0, 0)};
  if (auto key = pc_key_event(PcKey::kF3, params.mods(), params.action())) {
    event.key = std::move(*key);
    event.may_be_key = true;
  }
  out.push_back(std::move(event));
}

void decode_csi_body(std::string_view body, char final, std::vector<TerminalEvent>& out) {
  if (!body.empty() && body[0] == '?') return push_reply(out, body.substr(1), final);
  for (const char c : body) {
    if (is_private_marker(c) || is_intermediate(c)) return;  // not a key
  }
  const CsiParams params(body);
  if (final == 'u') return push_kitty_key(out, params);
  if (final == 'R' && params.value(1, 0, -1) >= 0) return push_cursor_position_or_key(out, params);
  const std::optional<PcKey> key =
      final == '~' ? tilde_key(params.value(0, 0, -1)) : letter_key(final);
  if (key) push_pc_key(out, *key, params.mods(), params.action());
}

bool is_final(unsigned char c) {
  return c >= 0x40 && c <= 0x7e;
}

bool is_parameter_or_intermediate(char c) {
  return c >= 0x20 && c <= 0x3f;
}

// ESC [ [ and one more byte: the Linux console's F1 to F5 (A to E). The byte belongs to the
// sequence whatever it is, so an unknown one is dropped with it rather than typed.
std::size_t decode_console_function_key(std::string_view s, std::vector<TerminalEvent>& out) {
  if (s.size() < 4) return 0;
  const char key = s[3];
  if (key >= 'A' && key <= 'E') {
    push_pc_key(out, static_cast<PcKey>(static_cast<int>(PcKey::kF1) + (key - 'A')), 0,
                KeyAction::kPress);
  }
  return is_final(static_cast<unsigned char>(key)) ? 4 : 3;
}

// ESC [ params intermediates final. Returns the bytes used, 0 while unfinished. A sequence too
// long to keep goes on being consumed, unkept, up to its final byte.
std::size_t decode_csi(std::string_view s, std::vector<TerminalEvent>& out,
                       KeyDecoder::Skip& skip) {
  std::size_t i = 2;
  while (i < s.size() && is_parameter_or_intermediate(s[i])) ++i;
  if (i == s.size()) {
    if (s.size() <= kMaxSequence) return 0;
    skip.kind = KeyDecoder::Skip::Kind::kCsi;
    return s.size();
  }
  if (!is_final(static_cast<unsigned char>(s[i]))) return i;  // broken: dropped
  if (i == 2 && s[i] == '[') return decode_console_function_key(s, out);
  if (i == 2 && s[i] == 'M') {
    // An X10 mouse report: button, column and row follow as three raw bytes.
    return s.size() < 6 ? 0 : 6;
  }
  decode_csi_body(s.substr(2, i - 2), s[i], out);
  return i + 1;
}

constexpr char kBel = 0x07;
constexpr char kCan = 0x18;
constexpr char kSub = 0x1a;

// OSC, DCS, SOS, PM and APC: ESC and one of these, then a string up to BEL or ST (ESC \).
bool is_string_introducer(char c) {
  return c == ']' || c == 'P' || c == 'X' || c == '^' || c == '_';
}

// The rest of a CSI sequence too long to keep. Returns the bytes used; ends the skip at the
// final byte, or before a byte that breaks the sequence.
std::size_t skip_long_csi(std::string_view s, KeyDecoder::Skip& skip) {
  std::size_t i = 0;
  while (i < s.size() && is_parameter_or_intermediate(s[i])) ++i;
  if (i == s.size()) return i;
  skip = {};
  return is_final(static_cast<unsigned char>(s[i])) ? i + 1 : i;
}

// ESC and a byte that starts no sequence: Alt and that key, or Esc when Alt gives no key with it.
// Returns the bytes used: 2 for Alt, 1 for Esc, the byte then being a key of its own.
std::size_t push_escaped(std::vector<TerminalEvent>& out, char next) {
  if (next != kEsc) {
    if (auto scan = alt_scan_code(static_cast<unsigned char>(next))) {
      push_key(out, extended(*scan));
      return 2;
    }
  }
  push_typed(out, 27);
  return 1;
}

// A string that ended before anything was in it was no string: Alt and its introducer.
void give_back_introducer(std::vector<TerminalEvent>& out, char introducer) {
  if (push_escaped(out, introducer) == 1) push_typed(out, static_cast<unsigned char>(introducer));
}

// A string's bytes up to its end: BEL, ST, or CAN and SUB, which cancel it. Any other ESC cuts it
// off and starts a sequence of its own, decoded as usual. Returns the bytes used.
std::size_t skip_string(std::string_view s, KeyDecoder::Skip& skip,
                        std::vector<TerminalEvent>& out) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    const char c = s[i];
    if (c == kBel || c == kCan || c == kSub) {
      skip = {};
      return i + 1;
    }
    if (c == kEsc) {
      if (i + 1 == s.size()) return i;  // ST or another sequence: the next byte tells
      if (s[i + 1] == '\\') {
        skip = {};
        return i + 2;
      }
      if (!skip.has_content) give_back_introducer(out, skip.introducer);
      skip = {};
      return i;
    }
    skip.has_content = true;
  }
  return s.size();
}

std::size_t skip_bytes(std::string_view s, KeyDecoder::Skip& skip,
                       std::vector<TerminalEvent>& out) {
  return skip.kind == KeyDecoder::Skip::Kind::kCsi ? skip_long_csi(s, skip)
                                                   : skip_string(s, skip, out);
}

// The keypad in application mode, ESC O and a letter, as the characters its keys type.
std::optional<std::uint32_t> ss3_keypad_character(char final) {
  if (final >= 'p' && final <= 'y') return static_cast<std::uint32_t>('0' + (final - 'p'));
  constexpr std::string_view kFinals = "MXjklmno";
  constexpr std::string_view kCharacters = "\r=*+,-./";
  const std::size_t at = kFinals.find(final);
  if (at == std::string_view::npos) return std::nullopt;
  return static_cast<unsigned char>(kCharacters[at]);
}

bool is_parameter(char c) {
  return c >= 0x30 && c <= 0x3f;
}

// The modifiers of ESC O params final: some terminals send them as the one number ("ESC O 5 A"),
// others as xterm's second one ("ESC O 1 ; 5 A").
unsigned ss3_modifiers(std::string_view params) {
  if (params.empty()) return 0;
  const CsiParams numbers(params);
  if (params.find(';') != std::string_view::npos) return numbers.mods();
  return modifiers_of(numbers.value(0, 0, 1));
}

// ESC O params final: cursor keys, F1 to F4 and the keypad in application mode, with modifiers
// where the terminal sends them. Every byte up to the final belongs to the sequence: an unknown
// key is dropped whole, never typed in pieces.
std::size_t decode_ss3(std::string_view s, std::vector<TerminalEvent>& out) {
  std::size_t i = 2;
  while (i < s.size() && is_parameter(s[i])) ++i;
  if (i == s.size()) return s.size() <= kMaxSequence ? 0 : s.size();
  const char final = s[i];
  if (!is_final(static_cast<unsigned char>(final))) {
    if (i > 2) return i;  // broken: dropped
    push_key(out, extended(*alt_scan_code('o')));
    return 2;
  }
  const std::string_view params = s.substr(2, i - 2);
  if (auto character = ss3_keypad_character(final); character && params.empty()) {
    push_typed(out, *character);
  } else if (auto key = letter_key(final)) {
    push_pc_key(out, *key, ss3_modifiers(params), KeyAction::kPress);
  }
  return i + 1;
}

std::size_t decode_escape(std::string_view s, std::vector<TerminalEvent>& out,
                          KeyDecoder::Skip& skip) {
  if (s.size() < 2) return 0;
  const char next = s[1];
  if (next == '[') return decode_csi(s, out, skip);
  if (next == 'O') return decode_ss3(s, out);
  if (is_string_introducer(next)) {
    skip = KeyDecoder::Skip{KeyDecoder::Skip::Kind::kString, next, false};
    return 2;
  }
  return push_escaped(out, next);
}

// One UTF-8 character as one key; a malformed sequence is one key too, U+FFFD's.
std::size_t decode_utf8(std::string_view s, std::vector<TerminalEvent>& out) {
  const Utf8Character character = read_utf8(s);
  if (character.complete()) push_typed(out, character.code);
  return character.length;
}

std::size_t decode_one(std::string_view s, std::vector<TerminalEvent>& out,
                       KeyDecoder::Skip& skip) {
  const auto first = static_cast<unsigned char>(s[0]);
  if (first == kEsc) return decode_escape(s, out, skip);
  if (first >= 0x80) return decode_utf8(s, out);
  push_typed(out, first);
  return 1;
}

}  // namespace

void KeyDecoder::feed(std::string_view bytes, std::int64_t now_ns,
                      std::vector<TerminalEvent>& out) {
  if (bytes.empty()) return;
  // What came before, and then nothing for the timeout, ended before these bytes arrived.
  expire(now_ns, out);
  pending_.append(bytes);
  last_byte_ns_ = now_ns;
  const std::string_view all(pending_);
  std::size_t used = 0;
  while (used < all.size()) {
    const bool skipping = skip_.kind != Skip::Kind::kNone;
    const std::size_t n = skipping ? skip_bytes(all.substr(used), skip_, out)
                                   : decode_one(all.substr(used), out, skip_);
    // Nothing used and the same state: the rest is unfinished and waits for more bytes.
    if (n == 0 && skipping == (skip_.kind != Skip::Kind::kNone)) break;
    used += n;
  }
  pending_.erase(0, used);
}

void KeyDecoder::expire(std::int64_t now_ns, std::vector<TerminalEvent>& out) {
  if (deadline_ns() == kNoDeadline || now_ns - last_byte_ns_ < kEscapeTimeoutNs) return;
  const std::string_view unfinished(pending_);
  if (skip_.kind == Skip::Kind::kString && !skip_.has_content) {
    // ESC and the introducer alone, or followed by a lone ESC: typed keys, not a string.
    give_back_introducer(out, skip_.introducer);
    if (!unfinished.empty()) push_typed(out, 27);
  } else if (skip_.kind != Skip::Kind::kNone) {
    // A string or a long sequence cut off: dropped with what it held.
  } else if (unfinished[0] != kEsc) {
    push_typed(out, kReplacementCharacter);  // a character cut short
  } else if (unfinished.size() == 1) {
    push_typed(out, 27);
  } else if (unfinished.size() == 2) {
    push_key(out,
             extended(*alt_scan_code(static_cast<unsigned char>(unfinished[1]))));  // Alt+[ or O
  }
  // A longer unfinished sequence is a broken one: dropped.
  pending_.clear();
  skip_ = {};
}

std::int64_t KeyDecoder::deadline_ns() const {
  if (pending_.empty() && skip_.kind == Skip::Kind::kNone) return kNoDeadline;
  return last_byte_ns_ + kEscapeTimeoutNs;
}

}  // namespace zorb::host
