// Sound against the picture, through a real sound server: the built program in a pty plays
// through SDL's pulseaudio driver into a PulseAudio server of the benchmark's own, whose null
// sink's monitor is recorded. From the cannon's beam reaching the terminal to its tune's first
// note reaching the sink, and how far each tone of the intro and of the tune is off its length,
// on a quiet machine and with a thread spinning on every core.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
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

Figures runs(const PulseServer& server) {
  Figures figures;
  for (int i = 0; i < kRuns; ++i) {
    const HeardGameSound heard = zorb::testing::hear_intro_and_cannon(server);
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

void report(benchmark::State& state, const char* setting, const Figures& figures) {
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
      setting, delays.size(), median, delays.back(), kTargetMs, figures.wrong_tones, figures.tones,
      figures.largest_length_error_ms, 100.0 * figures.largest_share_of_allowance);
}

void BM_PictureToSound(benchmark::State& state) {
  PulseServer server;
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  for (auto _ : state) {
    if (state.range(0) == 0) {
      report(state, "quiet machine", runs(server));
    } else {
      const CpuHog hog;
      const std::string setting =
          "a thread spinning on each of the " + std::to_string(hog.cores()) + " cores";
      report(state, setting.c_str(), runs(server));
    }
  }
}
BENCHMARK(BM_PictureToSound)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("cpu_hog")
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
