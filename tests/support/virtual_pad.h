#pragma once

#include <SDL.h>

#include <chrono>
#include <cstdint>

#include "linux/gamepad/gamepads.h"

namespace zorb::testing {

// An SDL virtual device, driven from the test thread (SDL guards its joystick state with a lock
// of its own). Buttons and axes of a controller are numbered as SDL's controller enums. For the
// tests that link the host: it needs SDL's joystick subsystem up (host::SdlSession).
class VirtualPad {
 public:
  enum class Kind { kController, kPlain };

  explicit VirtualPad(Kind kind) {
    SDL_VirtualJoystickDesc desc{};
    desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    if (kind == Kind::kController) {
      desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
      desc.naxes = SDL_CONTROLLER_AXIS_MAX;
      desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
      desc.name = "virtual pad";
    } else {
      desc.type = SDL_JOYSTICK_TYPE_UNKNOWN;
      desc.naxes = 2;
      desc.nbuttons = 2;
      desc.name = "virtual stick";
    }
    joystick_ = SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
    id_ = SDL_JoystickInstanceID(joystick_);
  }
  ~VirtualPad() { unplug(); }
  VirtualPad(const VirtualPad&) = delete;
  VirtualPad& operator=(const VirtualPad&) = delete;

  bool attached() const { return joystick_ != nullptr; }
  void set_axis(int axis, int value) {
    SDL_JoystickSetVirtualAxis(joystick_, axis, static_cast<Sint16>(value));
  }
  void set_button(int button, bool down) {
    SDL_JoystickSetVirtualButton(joystick_, button, down ? 1 : 0);
  }
  void unplug() {
    if (joystick_ == nullptr) return;
    SDL_JoystickClose(joystick_);
    joystick_ = nullptr;
    for (int index = 0; index < SDL_NumJoysticks(); ++index) {
      if (SDL_JoystickGetDeviceInstanceID(index) == id_) SDL_JoystickDetachVirtual(index);
    }
  }

 private:
  SDL_Joystick* joystick_ = nullptr;
  SDL_JoystickID id_ = -1;
};

// Waits, bounded, until the gamepads' input thread has published a state that satisfies
// `condition`.
template <class Condition>
bool eventually(const host::Gamepads& pads, Condition condition) {
  using std::chrono::steady_clock;
  const auto deadline = steady_clock::now() + std::chrono::seconds(5);
  for (;;) {
    const std::uint64_t seen = pads.updates();
    if (condition()) return true;
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady_clock::now());
    if (left.count() <= 0) return false;
    pads.wait_for_update(seen, left);
  }
}

// SDL's dummy audio driver for tests that need no sound: it starts no device-watching thread of
// its own. Made before the SDL session, gone after it.
struct DummyAudio {
  DummyAudio() { SDL_SetHint(SDL_HINT_AUDIODRIVER, "dummy"); }
  ~DummyAudio() { SDL_ResetHint(SDL_HINT_AUDIODRIVER); }
  DummyAudio(const DummyAudio&) = delete;
  DummyAudio& operator=(const DummyAudio&) = delete;
};

}  // namespace zorb::testing
