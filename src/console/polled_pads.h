#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "ports/joystick_port.h"

namespace zorb {

// One pad as a host that polls its pads reads it: the host's number for it and each control on
// the port's terms (the stick on the raw scale, Y growing downwards; a button or direction 1
// while held). A control the pad lacks stays 0.
struct PadReading {
  std::int32_t index = -1;
  std::array<std::int32_t, kJoystickControls> controls{};

  std::int32_t& operator[](JoystickControl control) {
    return controls[static_cast<std::size_t>(control)];
  }
};

// The pads of a host that is told which pads there are only by looking (the browser's, XInput's),
// turned into the game port's events: a pad not in the last look is unplugged, a new one plugged
// in, and each control that changed since the last look is sent.
class PolledPads {
 public:
  // The most pads kept at a time; further ones are not heard until one goes.
  static constexpr std::size_t kMostPads = 4;

  // The run's game port, which hears the pads from here on, until detach(). Before, and after,
  // updates send nothing.
  void attach(JoystickPort& port) { port_ = &port; }
  void detach() { port_ = nullptr; }
  bool attached() const { return port_ != nullptr; }
  // How often the game has read the port the pads feed: whether it plays.
  std::uint64_t reads() const { return port_ != nullptr ? port_->reads() : 0; }
  std::size_t plugged() const;

  // The pads connected now.
  void update(std::span<const PadReading> pads);

 private:
  struct Pad {
    std::int32_t index = -1;  // -1 for a free place
    std::array<std::int32_t, kJoystickControls> sent{};
  };

  void unplug_missing(std::span<const PadReading> pads);
  Pad* place_of(std::int32_t index);
  void send(Pad& pad, const PadReading& reading);

  JoystickPort* port_ = nullptr;
  std::array<Pad, kMostPads> pads_{};
};

}  // namespace zorb
