#include "host/sdl_session.h"

#include <stdlib.h>

namespace zorb::host {

namespace {
void discard_log(void*, int, SDL_LogPriority, const char*) {}
}  // namespace

SdlSession::SdlSession(Loading loading) : allowed_(loading == Loading::kAtFirstUse) {
  // SDL's pulseaudio driver asks the server to queue just one callback's worth, which leaves the
  // sound nothing to ride out a late wake-up of its thread: gaps of a few milliseconds under
  // load. PulseAudio's client library takes a deeper queue from this variable (one the user set
  // stays), still well within the moment a person sees the picture that goes with the sound.
  setenv("PULSE_LATENCY_MSEC", kPulseLatencyMs, 0);
}

SdlSession::~SdlSession() {
  if (api_ != nullptr) api_->quit();
}

const SdlApi* SdlSession::audio() {
  return bring_up(SDL_INIT_AUDIO, audio_up_);
}

const SdlApi* SdlSession::gamepads() {
  return bring_up(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER, gamepads_up_);
}

void SdlSession::end_audio() {
  std::lock_guard lock(mutex_);
  if (!audio_up_) return;
  api_->quit_subsystem(SDL_INIT_AUDIO);
  audio_up_ = false;
}

void SdlSession::end_of_thread() {
  if (api_ != nullptr) api_->tls_cleanup();
}

void SdlSession::allow_loading() {
  {
    std::lock_guard lock(mutex_);
    allowed_ = true;
  }
  allowed_changed_.notify_all();
}

void SdlSession::wait_until_allowed() {
  std::unique_lock lock(mutex_);
  allowed_changed_.wait(lock, [this] { return allowed_; });
}

const SdlApi* SdlSession::bring_up(std::uint32_t subsystems, bool& up) {
  const SdlApi* sdl = load();
  if (sdl == nullptr) return nullptr;
  std::lock_guard lock(mutex_);
  if (!up) up = sdl->init_subsystem(subsystems) == 0;
  return up ? sdl : nullptr;
}

const SdlApi* SdlSession::load() {
  wait_until_allowed();
  std::call_once(loaded_, [this] {
    std::unique_ptr<const SdlApi> sdl = load_sdl_api();
    if (sdl == nullptr) return;
    sdl->log_set_output_function(discard_log, nullptr);
    // The program handles its own signals; SDL's would swallow SIGTERM.
    sdl->set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Buttons by position: A (south) is button 1, B (east) is button 2 on every pad.
    sdl->set_hint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    sdl->set_hint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (sdl->init(0) == 0) api_ = std::move(sdl);
  });
  return api_.get();
}

}  // namespace zorb::host
