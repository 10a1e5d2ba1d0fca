// The joystick port: where the front end's joystick sources send what the player does.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace zorb {

// Who an event comes from. A pad (a gamepad or joystick the host has found) drives a joystick of
// its own while it is plugged in; a stand-in (the keyboard's arrows and keys 1 and 2, touch
// controls) drives joystick A beside whatever pad is there. `device` tells the sources of a kind
// apart: the host's number for a pad, a number of its own for each kind of stand-in.
struct JoystickSource {
  enum class Kind : std::uint8_t { kPad, kStandIn };
  Kind kind = Kind::kPad;
  std::int32_t device = 0;
  friend bool operator==(const JoystickSource&, const JoystickSource&) = default;
};

// What a source has: a stick, two buttons and the four directions of a d-pad (which, held,
// override the stick's axis).
enum class JoystickControl : std::uint8_t {
  kStickX,
  kStickY,
  kButton1,
  kButton2,
  kLeft,
  kRight,
  kUp,
  kDown,
};
inline constexpr std::size_t kJoystickControls =
    static_cast<std::size_t>(JoystickControl::kDown) + 1;

// A source's two buttons in order: button 1, button 2.
inline constexpr std::array<JoystickControl, 2> kJoystickButtons{JoystickControl::kButton1,
                                                                 JoystickControl::kButton2};

// A stick axis on the host's common scale: full left or up, centred, full right or down.
inline constexpr std::int32_t kStickRawLow = -32768;
inline constexpr std::int32_t kStickRawCentre = 0;
inline constexpr std::int32_t kStickRawHigh = 32767;

// One thing a source did: it was plugged in, it was unplugged, or one of its controls moved to
// `value` (a stick axis on the raw scale above; a button or direction 1 down, 0 up).
struct JoystickEvent {
  enum class Type : std::uint8_t { kPlugged, kUnplugged, kControl };
  Type type = Type::kControl;
  JoystickSource source;
  JoystickControl control = JoystickControl::kStickX;
  std::int32_t value = 0;

  static JoystickEvent plugged(JoystickSource source) { return {Type::kPlugged, source}; }
  static JoystickEvent unplugged(JoystickSource source) { return {Type::kUnplugged, source}; }
  static JoystickEvent moved(JoystickSource source, JoystickControl control, std::int32_t value) {
    return {Type::kControl, source, control, value};
  }
};

// Where every joystick source sends its events: the console's game port, which keeps the rules
// of which joystick a source drives, of d-pads, unplugged pads and button latches. Safe to call
// from any thread.
class JoystickPort {
 public:
  virtual ~JoystickPort() = default;
  virtual void post(const JoystickEvent& event) = 0;
  // How often the game has looked at the joysticks so far: a front end tells from it whether the
  // game plays.
  virtual std::uint64_t reads() const = 0;
};

}  // namespace zorb
