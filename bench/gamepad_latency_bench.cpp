// How long a stick movement takes to reach the game's reading: the input thread's poll period
// plus SDL's own update and the game port, measured on a virtual controller.
#include <SDL.h>
#include <benchmark/benchmark.h>

#include <chrono>

#include "console/game_port.h"
#include "linux/gamepad/gamepads.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/monotonic_clock.h"

namespace {

using zorb::GamePort;
using zorb::host::Gamepads;
using zorb::host::SdlSession;

SDL_Joystick* attach_virtual_controller() {
  SDL_VirtualJoystickDesc desc{};
  desc.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
  desc.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
  desc.naxes = SDL_CONTROLLER_AXIS_MAX;
  desc.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
  desc.name = "bench pad";
  return SDL_JoystickOpen(SDL_JoystickAttachVirtualEx(&desc));
}

void wait_until_read(const Gamepads& pads, const GamePort& port, bool left) {
  for (;;) {
    const auto seen = pads.updates();
    const int value = port.axes()[0];
    if (left ? (value >= 0 && value < 50) : value > 100) return;
    pads.wait_for_update(seen, std::chrono::milliseconds(100));
  }
}

void BM_StickMovementToReading(benchmark::State& state) {
  SdlSession session;
  if (session.gamepads() == nullptr) {
    state.SkipWithError("no SDL joysticks");
    return;
  }
  zorb::host::MonotonicClock clock;
  GamePort port;
  Gamepads pads(session, clock);
  SDL_Joystick* pad = attach_virtual_controller();
  pads.start(port);
  bool left = false;
  for (auto _ : state) {
    left = !left;
    SDL_JoystickSetVirtualAxis(pad, SDL_CONTROLLER_AXIS_LEFTX, left ? -32768 : 32767);
    wait_until_read(pads, port, left);
  }
  pads.stop();
  SDL_JoystickClose(pad);
}
BENCHMARK(BM_StickMovementToReading)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(200)
    ->Repetitions(5)
    ->ReportAggregatesOnly(true)
    ->UseRealTime();

// The game's reading of the four axes, with a pad and a stand-in on joystick A.
void BM_AxisRead(benchmark::State& state) {
  GamePort port;
  port.post(zorb::JoystickEvent::plugged({zorb::JoystickSource::Kind::kPad, 0}));
  port.post(zorb::JoystickEvent::plugged({zorb::JoystickSource::Kind::kStandIn, 0}));
  for (auto _ : state) benchmark::DoNotOptimize(port.axes());
}
BENCHMARK(BM_AxisRead);

}  // namespace

BENCHMARK_MAIN();
