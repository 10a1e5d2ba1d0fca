#include "host/sdl_session.h"

#include <SDL.h>
#include <stdlib.h>

namespace zorb::host {

namespace {
void discard_log(void*, int, SDL_LogPriority, const char*) {}
}  // namespace

SdlSession::SdlSession() {
  SDL_LogSetOutputFunction(discard_log, nullptr);
  // The program handles its own signals; SDL's would swallow SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  // Buttons by position: A (south) is button 1, B (east) is button 2 on every pad.
  SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
  SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
  // SDL's pulseaudio driver asks the server to queue just one callback's worth, which leaves the
  // sound nothing to ride out a late wake-up of its thread: gaps of a few milliseconds under
  // load. PulseAudio's client library takes a deeper queue from this variable (one the user set
  // stays), still well within the moment a person sees the picture that goes with the sound.
  setenv("PULSE_LATENCY_MSEC", kPulseLatencyMs, 0);
  if (SDL_Init(0) != 0) return;
  // The audio output starts the audio subsystem on a thread of its own: finding the devices can
  // take longer than the first picture may wait.
  audio_ = true;
  gamepads_ = SDL_InitSubSystem(SDL_INIT_JOYSTICK | SDL_INIT_GAMECONTROLLER) == 0;
}

SdlSession::~SdlSession() {
  SDL_Quit();
}

}  // namespace zorb::host
