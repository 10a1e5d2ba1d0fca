#pragma once

#include <cstdint>

namespace zorb::host {

// The audio device's callback buffer, in samples at 48 kHz: about 5.3 ms, the renderer's lead.
inline constexpr std::uint16_t kAudioBufferSamples = 256;
// How much sound PulseAudio is asked to keep queued: one callback and about 15 ms more, so that
// a late wake-up of the device's thread on a busy machine leaves no gap.
inline constexpr const char* kPulseLatencyMs = "20";

// SDL for audio and game controllers only: no window, no signal handlers of its own, nothing it
// logs on the terminal. One instance for the whole run, made before the audio output and the
// gamepad thread (and before any other thread, since it may set an environment variable) and
// destroyed after them.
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
