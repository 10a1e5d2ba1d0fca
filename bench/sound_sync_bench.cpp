// Sound against the picture, through a real sound server: the built program in a pty plays on a
// stream of its own, or through SDL's pulseaudio driver, into a PulseAudio server of the
// benchmark's own, whose null sink's monitor is recorded. From the cannon's beam reaching the
// terminal to its tune's first note reaching the sink, and how far each tone of the intro and of
// the tune is off its length, on a quiet machine and with a thread spinning on every core. Then
// the same for the cannon's tune after the game was left at its title for 10 s and 60 s, on a
// server that suspends its idle sink after 5 s as a desktop's does, recorded without keeping
// the sink awake.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "support/audio/heard_game_sound.h"
#include "support/audio/pulse_server.h"

namespace {

using zorb::testing::HeardGameSound;
using zorb::testing::HeardTone;
using zorb::testing::PulseServer;

constexpr int kRuns = 6;
constexpr double kTargetMs = 20.0;
constexpr int kDefaultSuspendSeconds = 5;

const char* client_name(PulseServer::Client client) {
  return client == PulseServer::Client::kOwnStream ? "the program's own stream"
                                                   : "SDL's pulseaudio driver";
}

// A thread spinning on every core while it lives.
class CpuHog {
 public:
  CpuHog() {
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < cores; ++i) {
      spinners_.emplace_back([this] {
        while (!stop_.load(std::memory_order_relaxed)) {
        }
      });
    }
  }
  ~CpuHog() {
    stop_.store(true);
    for (std::thread& spinner : spinners_) spinner.join();
  }
  CpuHog(const CpuHog&) = delete;
  CpuHog& operator=(const CpuHog&) = delete;
  std::size_t cores() const { return spinners_.size(); }

 private:
  std::atomic<bool> stop_{false};
  std::vector<std::thread> spinners_;
};

struct Figures {
  std::vector<double> delays_ms;
  double largest_length_error_ms = 0;
  double largest_share_of_allowance = 0;
  int tones = 0;
  int wrong_tones = 0;  // off pitch, off length beyond the allowance, or missing
  std::string failure;
};

void count(const std::vector<HeardTone>& tones, Figures& figures) {
  for (const HeardTone& tone : tones) {
    ++figures.tones;
    if (!tone.heard() || !tone.right_pitch() || !tone.right_length()) ++figures.wrong_tones;
    if (!tone.heard()) continue;
    figures.largest_length_error_ms =
        std::max(figures.largest_length_error_ms, tone.length_error_ms());
    figures.largest_share_of_allowance = std::max(
        figures.largest_share_of_allowance, tone.length_error_ms() / tone.length_allowance_ms());
  }
}

// `hear` gives the sound of one run.
template <typename Hear>
Figures runs(int times, Hear hear) {
  Figures figures;
  for (int i = 0; i < times; ++i) {
    const HeardGameSound heard = hear();
    if (!heard.failure.empty()) {
      figures.failure = heard.failure;
      return figures;
    }
    count(heard.intro, figures);
    count(heard.cannon, figures);
    figures.delays_ms.push_back(heard.picture_to_sound_ms);
  }
  std::sort(figures.delays_ms.begin(), figures.delays_ms.end());
  return figures;
}

void report(benchmark::State& state, const std::string& setting, const Figures& figures) {
  if (!figures.failure.empty()) {
    state.SkipWithError(figures.failure.c_str());
    return;
  }
  const std::vector<double>& delays = figures.delays_ms;
  const double median = delays[delays.size() / 2];
  state.counters["median_ms"] = median;
  state.counters["max_ms"] = delays.back();
  state.counters["wrong_tones"] = figures.wrong_tones;
  std::printf(
      "picture to sound through PulseAudio, %s, %zu runs: median %.1f ms, max %.1f ms (target at "
      "most %.0f ms); %d of %d tones off their pitch or length; length errors up to %.2f ms and "
      "up to %.0f %% of the tone's allowance (1.5 periods + 2 ms)\n",
      setting.c_str(), delays.size(), median, delays.back(), kTargetMs, figures.wrong_tones,
      figures.tones, figures.largest_length_error_ms, 100.0 * figures.largest_share_of_allowance);
}

// Runs `measure` on a quiet machine (cpu_hog 0) or with every core busy, and says which.
template <typename Measure>
void on_machine(benchmark::State& state, bool cpu_hog, const std::string& what, Measure measure) {
  if (!cpu_hog) {
    report(state, what + ", quiet machine", measure());
    return;
  }
  const CpuHog hog;
  report(state,
         what + ", a thread spinning on each of the " + std::to_string(hog.cores()) + " cores",
         measure());
}

void BM_PictureToSound(benchmark::State& state) {
  PulseServer server;
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  const auto client = static_cast<PulseServer::Client>(state.range(1));
  for (auto _ : state) {
    on_machine(state, state.range(0) != 0, client_name(client), [&] {
      return runs(kRuns, [&] { return zorb::testing::hear_intro_and_cannon(server, client); });
    });
  }
}
BENCHMARK(BM_PictureToSound)
    ->ArgsProduct({{0, 1},
                   {static_cast<int>(PulseServer::Client::kOwnStream),
                    static_cast<int>(PulseServer::Client::kSdlDriver)}})
    ->ArgNames({"cpu_hog", "client"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

// The sink slept: the first tone after the silence wakes it.
void BM_FirstToneAfterSilence(benchmark::State& state) {
  PulseServer::Settings defaults;
  defaults.suspend_idle_seconds = kDefaultSuspendSeconds;
  PulseServer server(defaults);
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  const auto silence = std::chrono::seconds(state.range(0));
  const auto client = static_cast<PulseServer::Client>(state.range(2));
  // The long silence, and SDL's fallback, once each: they take a minute and more a run.
  const int times = state.range(0) > 10 || client == PulseServer::Client::kSdlDriver ? 1 : 3;
  const std::string what = std::string(client_name(client)) + ", the cannon after " +
                           std::to_string(silence.count()) + " s at the title (the sink suspended)";
  for (auto _ : state) {
    on_machine(state, state.range(1) != 0, what, [&] {
      return runs(times, [&] {
        HeardGameSound heard = zorb::testing::hear_cannon_after_silence(server, client, silence);
        if (heard.failure.empty() && !heard.sink_suspended_in_silence) {
          heard.failure = "the sink did not sleep at the title";
        }
        return heard;
      });
    });
  }
}
BENCHMARK(BM_FirstToneAfterSilence)
    ->Args({10, 0, static_cast<int>(PulseServer::Client::kOwnStream)})
    ->Args({10, 1, static_cast<int>(PulseServer::Client::kOwnStream)})
    ->Args({60, 0, static_cast<int>(PulseServer::Client::kOwnStream)})
    ->Args({60, 1, static_cast<int>(PulseServer::Client::kOwnStream)})
    ->Args({10, 0, static_cast<int>(PulseServer::Client::kSdlDriver)})
    ->Args({10, 1, static_cast<int>(PulseServer::Client::kSdlDriver)})
    ->ArgNames({"silence_s", "cpu_hog", "client"})
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
