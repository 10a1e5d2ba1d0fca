#pragma once

#include <SDL.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <optional>

#include "linux/sdl/alsa_messages.h"
#include "linux/sdl/sdl_api.h"
#include "linux/system/run_log.h"

namespace zorb::host {

// The audio device's callback buffer, in samples at 48 kHz: about 5.3 ms, the renderer's lead.
inline constexpr std::uint16_t kAudioBufferSamples = 256;
// How much sound PulseAudio is asked to keep queued when SDL's driver plays through it: one
// callback and about 15 ms more, so that a late wake-up of the device's thread on a busy machine
// leaves no gap.
inline constexpr const char* kPulseLatencyMs = "20";

// SDL for audio, game controllers and the window: no signal handlers of its own, nothing it or
// the sound library under it logs on the terminal (it goes to the run log). SDL's library and
// the dozens it depends on take longer to load than the terminal's first picture may wait, so
// none of it is loaded at start: the first of the device threads to ask for SDL loads it (the
// other waits for it), then each brings up its own subsystem; a window asks for it at once. While a
// library loads, the process can start no thread, so the program frame holds the loading back until
// it has started its threads. One instance for the whole run, made before the audio output and the
// gamepads (and before any other thread, since it sets an environment variable) and destroyed after
// them.
class SdlSession {
 public:
  enum class Loading { kAtFirstUse, kWhenAllowed };

  explicit SdlSession(Loading loading = Loading::kAtFirstUse) : SdlSession(no_log_, loading) {}
  // SDL's messages, the sound library's and which devices came up go to the log.
  SdlSession(RunLog& log, Loading loading);
  ~SdlSession();
  SdlSession(const SdlSession&) = delete;
  SdlSession& operator=(const SdlSession&) = delete;

  // SDL with its audio subsystem up, or nullptr when there is no SDL or no audio.
  const SdlApi* audio();
  // SDL with its joystick and game controller subsystems up, or nullptr.
  const SdlApi* gamepads();
  // SDL with its video subsystem up, for a window on the calling thread, or nullptr.
  const SdlApi* video();
  // Takes the audio subsystem down again (its device watching costs wake-ups), when it was up.
  void end_audio();
  // Holds off the subsystems' starts while an audio device is opened or closed: a device's thread
  // reads what a subsystem's start writes (SDL's hints), and SDL guards neither.
  std::unique_lock<std::mutex> hold_subsystems() { return std::unique_lock(mutex_); }
  // Whether the gamepads' subsystem has been asked for, whatever came of it: from then on no
  // subsystem starts meets a device opened again.
  bool gamepads_asked_for();
  // With kWhenAllowed: lets the first audio() or gamepads() load SDL; until then they wait.
  void allow_loading();
  // Returns once loading is allowed: for a device thread that loads another sound library.
  void wait_until_loading_allowed();
  // Whether SDL_AUDIODRIVER names one of SDL's audio drivers: the user asks for SDL's audio.
  static bool audio_driver_chosen();
  // At the end of a thread that called SDL: what SDL keeps for a thread it did not make (its
  // error text) goes with it.
  void end_of_thread();
  RunLog& log() const { return log_; }

 private:
  const SdlApi* load();
  void start(std::unique_ptr<const SdlApi> sdl);
  const SdlApi* bring_up(std::uint32_t subsystems, bool& up);

  RunLog no_log_;  // the log when none is given: lines are dropped
  RunLog& log_;
  std::optional<AlsaMessages> alsa_;  // set up before SDL's audio, ended after SDL_Quit()
  std::once_flag loaded_;
  std::unique_ptr<const SdlApi> api_;
  std::mutex mutex_;  // SDL does not guard its count of each subsystem's users
  std::condition_variable allowed_changed_;
  bool allowed_;
  bool audio_up_ = false;
  bool gamepads_up_ = false;
  bool gamepads_asked_ = false;
  bool video_up_ = false;
};

}  // namespace zorb::host
