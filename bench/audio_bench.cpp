// What the audio callback costs and how clean its square wave is. The render cost is CPU time
// per second of audio, as a share of one core; the aliasing figures are the energy between
// 20 Hz and 20 kHz that is not a harmonic, relative to the fundamental, beside a naive square's.
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <ctime>
#include <numeric>
#include <vector>

#include "support/alias_meter.h"
#include "support/manual_clock.h"
#include "synth/square_synth.h"
#include "synth/tone_renderer.h"

namespace {

using zorb::host::SquareSynth;

constexpr std::uint32_t kRate = 48'000;
constexpr std::size_t kCallbackSamples = 512;
constexpr std::int64_t kCallbackNs = kCallbackSamples * zorb::kNanosPerSecond / kRate;
constexpr std::int64_t kTickNs = 2048 * zorb::kNanosPerSecond / SquareSynth::kTimerHz;

double thread_cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// One second of audio per iteration, as the callback renders it, while the engine changes the
// tone every 7 ticks (the game's shortest notes) between `period` and a neighbour. The clock
// moves on by one buffer per callback, as the device's pace makes it do.
void BM_CallbackRenderPerSecondOfAudio(benchmark::State& state) {
  const auto period = static_cast<std::uint32_t>(state.range(0));
  zorb::testing::ManualClock clock(zorb::kNanosPerSecond);
  zorb::host::ToneRenderer renderer(clock, kRate);
  renderer.prepare_for_device(static_cast<std::uint32_t>(kCallbackSamples));
  std::vector<float> buffer(kCallbackSamples);
  std::int64_t next_change = clock.now_ns();
  bool flip = false;
  const double cpu_start = thread_cpu_seconds();
  for (auto _ : state) {
    for (std::size_t done = 0; done < kRate; done += kCallbackSamples) {
      for (const std::int64_t now = clock.now_ns(); next_change < now; next_change += 7 * kTickNs) {
        renderer.push(next_change, period == 0 ? 0 : period + (flip ? 1 : 0));
        flip = !flip;
      }
      renderer.render(buffer);
      benchmark::DoNotOptimize(buffer.data());
      clock.advance(kCallbackNs);
    }
  }
  // CPU time per second of audio, in percent of a core.
  state.counters["core_percent"] =
      100.0 * (thread_cpu_seconds() - cpu_start) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_CallbackRenderPerSecondOfAudio)
    ->Arg(0)
    ->Arg(2711)
    ->Arg(149)
    ->Arg(50)
    ->Unit(benchmark::kMillisecond);

constexpr std::size_t kSettle = kRate / 2;
constexpr std::size_t kAnalysed = 65536;

std::vector<float> band_limited(std::uint32_t period, std::uint32_t rate) {
  SquareSynth synth(rate);
  synth.set_period(period);
  std::vector<float> settle(kSettle);
  synth.render(settle);
  std::vector<float> out(kAnalysed);
  synth.render(out);
  return out;
}

// Each sample takes the level at its instant: every edge lands on the sample grid.
std::vector<float> naive(std::uint32_t period, std::uint32_t rate) {
  const std::int64_t gcd = std::gcd(SquareSynth::kTimerHz, std::int64_t{rate});
  const std::int64_t units_per_clock = rate / gcd;
  const std::int64_t units_per_sample = SquareSynth::kTimerHz / gcd;
  const std::int64_t period_units = std::int64_t{period} * units_per_clock;
  const std::int64_t high_units = std::int64_t{(period + 1) / 2} * units_per_clock;
  std::vector<float> out(kAnalysed);
  std::int64_t phase = 0;
  for (float& v : out) {
    v = static_cast<float>(phase < high_units ? SquareSynth::kAmplitude : -SquareSynth::kAmplitude);
    phase = (phase + units_per_sample) % period_units;
  }
  return out;
}

void BM_AliasingAgainstNaiveSquare(benchmark::State& state) {
  const auto period = static_cast<std::uint32_t>(state.range(0));
  const auto rate = static_cast<std::uint32_t>(state.range(1));
  const double hz = static_cast<double>(SquareSynth::kTimerHz) / period;
  double blep = 0, plain = 0;
  for (auto _ : state) {
    blep = zorb::testing::AliasMeter::aliasing_dbc(band_limited(period, rate), rate, hz);
    plain = zorb::testing::AliasMeter::aliasing_dbc(naive(period, rate), rate, hz);
  }
  state.counters["hz"] = hz;
  state.counters["blep_dBc"] = blep;
  state.counters["naive_dBc"] = plain;
}
// 440, 2640, 8008 and 12052 Hz as the timer plays them; at 48 kHz, and at 44.1 kHz for a
// device that will not take 48 kHz.
BENCHMARK(BM_AliasingAgainstNaiveSquare)
    ->ArgsProduct({{2711, 452, 149, 99}, {48'000, 44'100}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
