// The sound engine on its own thread and the real monotonic clock: over more than ten seconds of
// continuous music, how late each foreground play_music returns against the tick that ends its
// wait, how late the engine thread makes each speaker change, and whether the tick count drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "console/music_player.h"
#include "host/engine_thread.h"
#include "host/monotonic_clock.h"

namespace {

using zorb::engine_tick_ns;

constexpr std::int64_t kRunNs = 10'500 * zorb::kNanosPerMilli;
// Tunes of n 7-tick notes, as the game's weapons play them: the first call returns on the last
// tick of the second-to-last note, tick 7 (n - 1), and every later one 7 n ticks on.
constexpr std::int64_t kTicksPerNote = 7;
std::string tune(std::int64_t notes) {
  return "t255 l62 o1 " + std::string("fcdefcefd").substr(0, static_cast<std::size_t>(notes));
}

class LatenessSink final : public zorb::ToneSink {
 public:
  explicit LatenessSink(zorb::Clock& clock) : clock_(clock) { lateness_ns.reserve(1 << 16); }
  void speaker_change(std::int64_t at_ns, std::uint32_t) override {
    if (lateness_ns.size() < lateness_ns.capacity()) lateness_ns.push_back(clock_.now_ns() - at_ns);
  }
  std::vector<std::int64_t> lateness_ns;

 private:
  zorb::Clock& clock_;
};

class NoScreen final : public zorb::ScreenRefresh {
 public:
  void refresh() override {}
};

struct Spread {
  double median_us, p99_us, max_us;
};

Spread spread(std::vector<std::int64_t> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double share) {
    return static_cast<double>(values[static_cast<std::size_t>(share * (values.size() - 1))]) / 1e3;
  };
  return Spread{at(0.5), at(0.99), at(1.0)};
}

void BM_PlayMusicReturnLateness(benchmark::State& state) {
  const std::int64_t notes = state.range(0);
  const std::string text = tune(notes);
  const std::int64_t first_return_tick = kTicksPerNote * (notes - 1);
  const std::int64_t ticks_per_tune = kTicksPerNote * notes;
  for (auto _ : state) {
    zorb::host::MonotonicClock clock;
    LatenessSink sink(clock);
    NoScreen screen;
    zorb::MusicPlayer player(clock, sink, screen);
    zorb::host::EngineThread thread(player, clock);
    thread.start();
    std::vector<std::int64_t> returns;
    const std::int64_t begin = clock.now_ns();
    while (clock.now_ns() - begin < kRunNs) {
      player.play_music(text);
      returns.push_back(clock.now_ns());
    }
    const zorb::EngineStatus status = player.status();
    thread.stop();

    std::vector<std::int64_t> lateness;
    for (std::size_t i = 0; i < returns.size(); ++i) {
      const std::int64_t ideal_tick =
          first_return_tick + ticks_per_tune * static_cast<std::int64_t>(i);
      lateness.push_back(returns[i] - engine_tick_ns(status.start_ns, ideal_tick));
    }
    // Ticks the clock says have passed by the last return, against the ticks the music took.
    const std::int64_t last_tick = first_return_tick + ticks_per_tune * (returns.size() - 1);
    const std::int64_t elapsed_ticks = (returns.back() - status.start_ns) * zorb::kTimerHz /
                                       (zorb::kClocksPerTick * zorb::kNanosPerSecond);
    const Spread returned = spread(lateness);
    const Spread engine = spread(sink.lateness_ns);
    state.counters["calls"] = static_cast<double>(returns.size());
    state.counters["seconds"] = static_cast<double>(returns.back() - begin) / 1e9;
    state.counters["return_median_us"] = returned.median_us;
    state.counters["return_p99_us"] = returned.p99_us;
    state.counters["return_max_us"] = returned.max_us;
    state.counters["engine_median_us"] = engine.median_us;
    state.counters["engine_p99_us"] = engine.p99_us;
    state.counters["engine_max_us"] = engine.max_us;
    state.counters["drift_ticks"] = static_cast<double>(elapsed_ticks - last_tick);
    state.counters["engine_stopped"] = status.engine_running ? 0 : 1;
    std::printf(
        "%lld-note tunes: %zu play_music returns over %.1f s, lateness median %.1f us, p99 %.1f "
        "us, max %.1f us;"
        " engine changes: median %.1f us, p99 %.1f us, max %.1f us; drift %lld ticks\n",
        static_cast<long long>(notes), returns.size(),
        static_cast<double>(returns.back() - begin) / 1e9, returned.median_us, returned.p99_us,
        returned.max_us, engine.median_us, engine.p99_us, engine.max_us,
        static_cast<long long>(elapsed_ticks - last_tick));
  }
}
BENCHMARK(BM_PlayMusicReturnLateness)
    ->Arg(9)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
