#pragma once

#include "ports/joystick_port.h"
#include "ports/tone_sink.h"

namespace zorb::windows {

// Where the speaker's time line goes until the Windows program has a sound output: nowhere, so
// the game plays silently and keeps its pace, as on a machine without a sound device.
class SilentTones final : public ToneSink {
 public:
  void speaker_change(std::int64_t, std::uint32_t) override {}
  void silence_from(std::int64_t) override {}
};

// The joysticks until the Windows program reads gamepads: none has reported anything.
class NoGamepads final : public JoystickPort {
 public:
  int axis(int) override { return -1; }
  bool button_held(int) override { return false; }
  unsigned take_presses() override { return 0; }
};

}  // namespace zorb::windows
