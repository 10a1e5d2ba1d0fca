#pragma once

#include "host/sdl/alsa_messages.h"
#include "host/system/run_log.h"

namespace zorb::host {

// SDL for audio and game controllers only: no window, no signal handlers of its own, nothing it
// or the sound library under it logs on the terminal (it goes to the run log). One instance for
// the whole run, made before the audio output and the gamepad thread and destroyed after them.
class SdlSession {
 public:
  SdlSession() : SdlSession(no_log_) {}
  explicit SdlSession(RunLog& log);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  bool audio() const { return audio_; }        // the audio subsystem came up
  bool gamepads() const { return gamepads_; }  // the joystick and controller subsystems came up
  RunLog& log() const { return log_; }

 private:
  RunLog no_log_;      // the log when none is given: lines are dropped
  AlsaMessages alsa_;  // made before SDL starts, destroyed after SDL_Quit()
  RunLog& log_;
  bool audio_ = false;
  bool gamepads_ = false;
};

}  // namespace zorb::host
