#include "linux/sdl/sdl_session.h"

#include <stdlib.h>

#include <string>

namespace zorb::host {

namespace {

// SDL's own messages, which must not reach the terminal either.
void to_run_log(void* log, int, SDL_LogPriority, const char* message) {
  static_cast<RunLog*>(log)->line(std::string("SDL: ") + message);
}

}  // namespace

SdlSession::SdlSession(RunLog& log, Loading loading)
    : log_(log), allowed_(loading == Loading::kAtFirstUse) {
  // SDL's pulseaudio driver asks the server to queue just one callback's worth, which leaves the
  // sound nothing to ride out a late wake-up of its thread: gaps of a few milliseconds under
  // load. PulseAudio's client library takes a deeper queue from this variable (one the user set
  // stays), still well within the moment a person sees the picture that goes with the sound.
  // Only when SDL's driver is chosen: the program's own stream to the server sets its buffer
  // itself, which the variable would override.
  if (audio_driver_chosen()) setenv("PULSE_LATENCY_MSEC", kPulseLatencyMs, 0);
}

SdlSession::~SdlSession() {
  if (api_ != nullptr) api_->quit();
  alsa_.reset();
}

const SdlApi* SdlSession::audio() {
  const SdlApi* sdl = bring_up(SDL_INIT_AUDIO, audio_up_);
  if (sdl != nullptr) {
    const char* driver = sdl->get_current_audio_driver();
    log_.line(std::string("audio: driver ") + (driver != nullptr ? driver : "unnamed"));
  } else if (api_ != nullptr) {
    log_.line(std::string("audio: no driver: ") + api_->get_error());
  }
  return sdl;
}

const SdlApi* SdlSession::gamepads() {
  const SdlApi* sdl = bring_up(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER, gamepads_up_);
  {
    std::lock_guard lock(mutex_);
    gamepads_asked_ = true;
  }
  if (sdl == nullptr && api_ != nullptr) {
    log_.line(std::string("gamepads: none: ") + api_->get_error());
  }
  return sdl;
}

const SdlApi* SdlSession::video() {
  const SdlApi* sdl = bring_up(SDL_INIT_VIDEO, video_up_);
  if (sdl == nullptr && api_ != nullptr)
    log_.line(std::string("window: no video: ") + api_->get_error());
  return sdl;
}

bool SdlSession::gamepads_asked_for() {
  std::lock_guard lock(mutex_);
  return gamepads_asked_;
}

void SdlSession::end_audio() {
  std::lock_guard lock(mutex_);
  if (!audio_up_) return;
  api_->quit_subsystem(SDL_INIT_AUDIO);
  audio_up_ = false;
}

bool SdlSession::audio_driver_chosen() {
  const char* driver = getenv("SDL_AUDIODRIVER");
  return driver != nullptr && *driver != '\0';  // empty, as SDL reads it: none chosen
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

void SdlSession::wait_until_loading_allowed() {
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
  wait_until_loading_allowed();
  std::call_once(loaded_, [this] {
    // ALSA's messages go to the log before SDL's audio can load the library and print them.
    alsa_.emplace(log_);
    std::unique_ptr<const SdlApi> sdl = load_sdl_api();
    if (sdl == nullptr) {
      log_.line("SDL: not found, no sound and no gamepads");
      return;
    }
    start(std::move(sdl));
  });
  return api_.get();
}

void SdlSession::start(std::unique_ptr<const SdlApi> sdl) {
  sdl->log_set_output_function(to_run_log, &log_);
  if (log_.enabled()) sdl->log_set_all_priority(SDL_LOG_PRIORITY_WARN);
  // The program handles its own signals; SDL's would swallow SIGTERM.
  sdl->set_hint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Buttons by position: A (south) is button 1, B (east) is button 2 on every pad.
  sdl->set_hint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  sdl->set_hint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (sdl->init(0) != 0) {
    log_.line(std::string("SDL: no start: ") + sdl->get_error());
    return;
  }
  api_ = std::move(sdl);
}

}  // namespace zorb::host
