// Whether the audio device could rest while nothing sounds: SDL's device thread through a
// PulseAudio server of the benchmark's own (its null sink recorded, as other programs keep a
// desktop's sink busy), with the device running, paused, and closed; and how soon a device sounds
// again after it was unpaused, or closed and opened again, with the callbacks of the 100 ms
// after that: also once the sink had nothing else to do.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "linux/sdl/sdl_session.h"
#include "support/audio/monitor_recording.h"
#include "support/audio/pulse_server.h"

namespace {

using namespace std::chrono_literals;
using SteadyClock = std::chrono::steady_clock;

std::atomic<long> g_callbacks{0};

void silent_callback(void*, Uint8* stream, int bytes) {
  std::memset(stream, 0, static_cast<std::size_t>(bytes));
  g_callbacks.fetch_add(1, std::memory_order_relaxed);
}

// Voluntary context switches of this process's threads whose name starts with "SDL".
long sdl_thread_wake_ups() {
  long total = 0;
  std::error_code error;
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task", error)) {
    std::ifstream comm(task.path() / "comm");
    std::string name;
    if (!std::getline(comm, name) || name.rfind("SDL", 0) != 0) continue;
    std::ifstream status(task.path() / "status");
    for (std::string line; std::getline(status, line);) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) total += std::atol(line.c_str() + 24);
    }
  }
  return total;
}

double wake_ups_per_second_over(std::chrono::milliseconds window) {
  const long before = sdl_thread_wake_ups();
  std::this_thread::sleep_for(window);
  return static_cast<double>(sdl_thread_wake_ups() - before) * 1000.0 /
         static_cast<double>(window.count());
}

// From `start` to the next callback, in ms, and the callbacks of the 100 ms after that.
std::pair<double, long> next_sound(SteadyClock::time_point start, long callbacks_before) {
  while (g_callbacks.load() == callbacks_before) std::this_thread::sleep_for(100us);
  const double ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - start).count();
  const long first = g_callbacks.load();
  std::this_thread::sleep_for(100ms);
  return {ms, g_callbacks.load() - first};
}

SDL_AudioDeviceID open_device() {
  SDL_AudioSpec wanted{};
  wanted.freq = 48'000;
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = zorb::host::kAudioBufferSamples;
  wanted.callback = silent_callback;
  SDL_AudioSpec got{};
  return SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
}

void BM_AudioDeviceRunningPausedAndClosed(benchmark::State& state) {
  zorb::testing::PulseServer server;
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  auto recording =
      std::make_unique<zorb::testing::MonitorRecording>(server.client_env(), server.monitor());
  recording->wait_until_flowing(10s);
  for (const std::string& entry :
       server.client_env(zorb::testing::PulseServer::Client::kSdlDriver)) {
    const std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  setenv("PULSE_LATENCY_MSEC", zorb::host::kPulseLatencyMs, 1);
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  for (auto _ : state) {
    const SDL_AudioDeviceID device = SDL_InitSubSystem(SDL_INIT_AUDIO) == 0 ? open_device() : 0;
    if (device == 0) {
      state.SkipWithError("no audio device through the benchmark's PulseAudio server");
      return;
    }
    SDL_PauseAudioDevice(device, 0);
    std::this_thread::sleep_for(1s);
    const double running = wake_ups_per_second_over(2s);
    SDL_PauseAudioDevice(device, 1);
    std::this_thread::sleep_for(200ms);
    const double paused = wake_ups_per_second_over(2s);
    long before = g_callbacks.load();
    auto start = SteadyClock::now();
    SDL_PauseAudioDevice(device, 0);
    const auto unpaused = next_sound(start, before);
    SDL_PauseAudioDevice(device, 1);
    SDL_CloseAudioDevice(device);
    std::this_thread::sleep_for(200ms);
    const double closed = wake_ups_per_second_over(1s);
    before = g_callbacks.load();
    start = SteadyClock::now();
    const SDL_AudioDeviceID again = open_device();
    SDL_PauseAudioDevice(again, 0);
    const auto reopened = next_sound(start, before);
    // The same once nothing else uses the sink, which then goes idle.
    SDL_CloseAudioDevice(again);
    recording.reset();
    std::this_thread::sleep_for(3s);
    before = g_callbacks.load();
    start = SteadyClock::now();
    SDL_PauseAudioDevice(open_device(), 0);
    const auto on_idle_sink = next_sound(start, before);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    state.counters["running_wake_ups_per_s"] = running;
    state.counters["paused_wake_ups_per_s"] = paused;
    std::printf(
        "SDL's audio device threads, wake-ups a second: device running %.0f, paused %.0f, closed "
        "%.0f; after unpausing, the next callback in %.1f ms (then %ld callbacks in 100 ms); after "
        "closing and opening again, %.1f ms (then %ld callbacks in 100 ms), and on a sink that "
        "nothing else used meanwhile %.1f ms (then %ld callbacks in 100 ms; %ld keep up)\n",
        running, paused, closed, unpaused.first, unpaused.second, reopened.first, reopened.second,
        on_idle_sink.first, on_idle_sink.second, 100L * 48 / zorb::host::kAudioBufferSamples);
  }
}
BENCHMARK(BM_AudioDeviceRunningPausedAndClosed)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
