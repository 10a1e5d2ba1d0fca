#include "windows/system/virtual_keys.h"

#include <array>

namespace zorb::windows {

namespace {

// The virtual keys that type no character of their own.
constexpr std::array<KeyName<WORD>, 30> kVirtualKeys{{
    {VK_UP, PcKey::kUp},
    {VK_DOWN, PcKey::kDown},
    {VK_LEFT, PcKey::kLeft},
    {VK_RIGHT, PcKey::kRight},
    {VK_HOME, PcKey::kHome},
    {VK_END, PcKey::kEnd},
    {VK_PRIOR, PcKey::kPageUp},
    {VK_NEXT, PcKey::kPageDown},
    {VK_INSERT, PcKey::kInsert},
    {VK_DELETE, PcKey::kDelete},
    {VK_CLEAR, PcKey::kBegin},
    {VK_F1, PcKey::kF1},
    {VK_F2, PcKey::kF2},
    {VK_F3, PcKey::kF3},
    {VK_F4, PcKey::kF4},
    {VK_F5, PcKey::kF5},
    {VK_F6, PcKey::kF6},
    {VK_F7, PcKey::kF7},
    {VK_F8, PcKey::kF8},
    {VK_F9, PcKey::kF9},
    {VK_F10, PcKey::kF10},
    {VK_F11, PcKey::kF11},
    {VK_F12, PcKey::kF12},
    {VK_RETURN, ControlCharacterKey{13}},
    {VK_TAB, ControlCharacterKey{9}},
    {VK_BACK, ControlCharacterKey{8}},
    {VK_ESCAPE, ControlCharacterKey{27}},
    {VK_PAUSE, PauseKey{}},
    // The keypad's Enter and the main one are one key to the game.
    {VK_SEPARATOR, ControlCharacterKey{13}},
    {VK_CANCEL, PauseKey{}},
}};

}  // namespace

std::optional<NamedKey> named_virtual_key(WORD virtual_key) {
  return find_key_name(kVirtualKeys, virtual_key);
}

}  // namespace zorb::windows
