#include "web/dom_keys.h"

#include <array>
#include <cstdint>
#include <optional>

namespace zorb::web {

namespace {

// How kitty names a key that types nothing: the number and final byte of its CSI sequence.
struct FunctionalKey {
  std::string_view dom_name;
  int number;
  char final;
};

constexpr std::array<FunctionalKey, 29> kFunctionalKeys{{
    {"ArrowUp", 1, 'A'},    {"ArrowDown", 1, 'B'},   {"ArrowRight", 1, 'C'}, {"ArrowLeft", 1, 'D'},
    {"Home", 1, 'H'},       {"End", 1, 'F'},         {"Clear", 1, 'E'},      {"F1", 1, 'P'},
    {"F2", 1, 'Q'},         {"F3", 1, 'R'},          {"F4", 1, 'S'},         {"Insert", 2, '~'},
    {"Delete", 3, '~'},     {"PageUp", 5, '~'},      {"PageDown", 6, '~'},   {"F5", 15, '~'},
    {"F6", 17, '~'},        {"F7", 18, '~'},         {"F8", 19, '~'},        {"F9", 20, '~'},
    {"F10", 21, '~'},       {"F11", 23, '~'},        {"F12", 24, '~'},       {"Enter", 13, 'u'},
    {"Tab", 9, 'u'},        {"Backspace", 127, 'u'}, {"Escape", 27, 'u'},    {"Pause", 57362, 'u'},
    {"Cancel", 57362, 'u'},
}};

std::optional<FunctionalKey> functional_key(std::string_view name) {
  for (const FunctionalKey& key : kFunctionalKeys) {
    if (key.dom_name == name) return key;
  }
  return std::nullopt;
}

// The one character of a key that types text, or nothing when the key names more than one.
std::optional<std::uint32_t> single_code_point(std::string_view text) {
  if (text.empty()) return std::nullopt;
  const auto lead = static_cast<unsigned char>(text[0]);
  std::size_t length = 1;
  std::uint32_t code = lead;
  if (lead >= 0xf0) {
    length = 4, code = lead & 0x07;
  } else if (lead >= 0xe0) {
    length = 3, code = lead & 0x0f;
  } else if (lead >= 0xc0) {
    length = 2, code = lead & 0x1f;
  }
  if (text.size() != length) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    code = (code << 6) | (static_cast<unsigned char>(text[i]) & 0x3f);
  }
  return code;
}

// Kitty's "1 + modifiers" and event type: press 1, repeat 2, release 3.
std::string modifiers_and_event(unsigned modifiers, const DomKeyEvent& event) {
  const int type = !event.down ? 3 : event.repeat ? 2 : 1;
  return std::to_string(1 + modifiers) + ":" + std::to_string(type);
}

std::string csi(int number, const std::string& parameters, char final) {
  return "\x1b[" + std::to_string(number) + ";" + parameters + final;
}

}  // namespace

std::string kitty_bytes(const DomKeyEvent& event) {
  if (event.meta) return "";  // the system's own shortcuts
  const unsigned shift = event.shift ? 1 : 0;
  const unsigned alt = event.alt ? 2 : 0;
  const unsigned ctrl = event.ctrl ? 4 : 0;
  if (event.key == "Tab" && event.shift) return csi(1, modifiers_and_event(0, event), 'Z');
  if (const auto key = functional_key(event.key)) {
    return csi(key->number, modifiers_and_event(shift | alt | ctrl, event), key->final);
  }
  // A character already carries its Shift ("A", "!"), so only Ctrl and Alt are reported with it.
  const auto code = single_code_point(event.key);
  if (!code) return "";
  return csi(static_cast<int>(*code), modifiers_and_event(alt | ctrl, event), 'u');
}

}  // namespace zorb::web
