#pragma once

namespace zorb::host {

// SDL for audio and game controllers only: no window, no signal handlers of its own, nothing it
// logs on the terminal. One instance for the whole run, made before the audio output and the
// gamepad thread and destroyed after them.
class SdlSession {
 public:
  SdlSession();
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  bool audio() const { return audio_; }        // SDL came up: the audio output may start audio
  bool gamepads() const { return gamepads_; }  // the joystick and controller subsystems came up

 private:
  bool audio_ = false;
  bool gamepads_ = false;
};

}  // namespace zorb::host
