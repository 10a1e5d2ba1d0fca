#include "host/sdl/sdl_session.h"

#include <SDL.h>

#include <string>

namespace zorb::host {

namespace {
// SDL's own messages, which must not reach the terminal either.
void to_run_log(void* log, int, SDL_LogPriority, const char* message) {
  static_cast<RunLog*>(log)->line(std::string("SDL: ") + message);
}
}  // namespace

SdlSession::SdlSession(RunLog& log) : alsa_(log), log_(log) {
  SDL_LogSetOutputFunction(to_run_log, &log_);
  if (log_.enabled()) SDL_LogSetAllPriority(SDL_LOG_PRIORITY_WARN);
  // The program handles its own signals; SDL's would swallow SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Buttons by position: A (south) is button 1, B (east) is button 2 on every pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  if (SDL_Init(0) != 0) {
    log_.line(std::string("SDL: no start: ") + SDL_GetError());
    return;
  }
  audio_ = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  log_.line(audio_ ? std::string("audio: driver ") + SDL_GetCurrentAudioDriver()
                   : std::string("audio: no driver: ") + SDL_GetError());
  gamepads_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
  if (!gamepads_) log_.line(std::string("gamepads: none: ") + SDL_GetError());
}

SdlSession::~SdlSession() {
  SDL_Quit();
}

}  // namespace zorb::host
