// From exec to the first full picture: the built program started in an 80 x 25 pty, timed from
// just before it is started until the terminal has received the end of its first synchronized
// batch, when a terminal shows the whole first picture at once (libvterm reads it, to check that
// it is the picture and not an empty screen). Two sound set-ups: no sound server at all, where
// SDL looks for a device and finds none, and a PulseAudio server of the benchmark's own.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "measures.h"
#include "support/audio/pulse_server.h"
#include "support/terminal/pty_process.h"
#include "support/terminal/vterm_screen.h"

namespace {

using namespace std::chrono_literals;
using zorb::testing::PtyOptions;
using zorb::testing::PtyProcess;
using zorb::testing::VtermScreen;
using SteadyClock = std::chrono::steady_clock;

constexpr int kRuns = 30;
constexpr double kTargetMs = 8.0;
constexpr std::string_view kEndOfBatch = "\x1b[?2026l";

struct Start {
  double ms = -1;       // to the first full picture; negative when none came
  int drawn_cells = 0;  // non-blank cells it shows
};

// One start: the time until the end of the first batch, and what the terminal then shows.
Start time_one_start(const std::vector<std::string>& env) {
  PtyOptions options;
  options.env = env;
  VtermScreen screen(25, 80, VtermScreen::Palette::kCga);
  std::string seen;
  Start start;
  const auto t0 = SteadyClock::now();
  PtyProcess process(ZORBELLION_BINARY, {}, options, [&](std::string_view bytes) {
    if (start.ms >= 0) return;
    const std::size_t from =
        seen.size() < kEndOfBatch.size() ? 0 : seen.size() - kEndOfBatch.size();
    seen += bytes;
    const std::size_t end = seen.find(kEndOfBatch, from);
    if (end == std::string::npos) return;
    start.ms = std::chrono::duration<double, std::milli>(SteadyClock::now() - t0).count();
    screen.feed(std::string_view(seen).substr(0, end + kEndOfBatch.size()));
  });
  process.pump_until([&] { return start.ms >= 0; }, 5s);
  for (int row = 1; row <= 25; ++row) {
    for (const char c : screen.row_text(row)) start.drawn_cells += c != ' ';
  }
  return start;
}

struct Spread {
  double median = 0;
  double p90 = 0;
  double max = 0;
  int drawn_cells = 0;
  int missing = 0;
};

Spread starts(const std::vector<std::string>& env) {
  std::vector<double> ms;
  Spread spread;
  for (int i = 0; i < kRuns; ++i) {
    const Start start = time_one_start(env);
    if (start.ms < 0) {
      ++spread.missing;
      continue;
    }
    ms.push_back(start.ms);
    spread.drawn_cells = start.drawn_cells;
  }
  if (ms.empty()) return spread;
  spread.median = zorb::bench::percentile(ms, 0.5);
  spread.p90 = zorb::bench::percentile(ms, 0.9);
  spread.max = zorb::bench::percentile(ms, 1.0);
  return spread;
}

std::vector<std::string> base_env() {
  return {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=/tmp"};
}

void report(benchmark::State& state, const char* setup, const Spread& spread) {
  state.counters["median_ms"] = spread.median;
  state.counters["p90_ms"] = spread.p90;
  state.counters["max_ms"] = spread.max;
  std::printf(
      "exec to the first full picture, %s, %d starts: median %.1f ms, p90 %.1f ms, max %.1f ms "
      "(target < %.0f ms); it shows %d drawn cells%s\n",
      setup, kRuns - spread.missing, spread.median, spread.p90, spread.max, kTargetMs,
      spread.drawn_cells, spread.missing > 0 ? "; some starts drew nothing" : "");
}

void BM_ExecToFirstPictureWithoutASoundServer(benchmark::State& state) {
  for (auto _ : state) report(state, "no sound server", starts(base_env()));
}
BENCHMARK(BM_ExecToFirstPictureWithoutASoundServer)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_ExecToFirstPictureWithPulseAudio(benchmark::State& state) {
  zorb::testing::PulseServer server;
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  std::vector<std::string> env = base_env();
  for (const std::string& entry : server.client_env()) env.push_back(entry);
  for (auto _ : state) report(state, "PulseAudio", starts(env));
}
BENCHMARK(BM_ExecToFirstPictureWithPulseAudio)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
