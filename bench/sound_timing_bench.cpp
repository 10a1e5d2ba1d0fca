// The sound engine on the real monotonic clock: over more than ten seconds of continuous music,
// how late each foreground play_music returns against the tick that ends its wait, how far ahead
// of its time each speaker change reaches the sink, and whether the tick count drifts.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <new>
#include <string>
#include <vector>

#include "console/music_player.h"
#include "linux/system/monotonic_clock.h"

// Counts every allocation, to show that playing music allocates nothing once running.
std::atomic<std::int64_t> g_allocations{0};

void* operator new(std::size_t size) {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// GCC sees the replaced new and delete meet in inlined code and takes malloc and free for a
// mismatched pair.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wmismatched-new-delete"
#endif
void operator delete(void* p) noexcept {
  std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
  std::free(p);
}
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic pop
#endif

namespace {

using zorb::engine_tick_ns;

constexpr std::int64_t kRunNs = 10'500 * zorb::kNanosPerMilli;
// Tunes of n 7-tick notes, as the game's weapons play them: the first call returns on the last
// tick of the second-to-last note, tick 7 (n - 1), and every later one 7 n ticks on.
constexpr std::int64_t kTicksPerNote = 7;
std::string tune(std::int64_t notes) {
  return "t255 l62 o1 " + std::string("fcdefcefd").substr(0, static_cast<std::size_t>(notes));
}

// How long before its time each change arrives.
class AheadSink final : public zorb::ToneSink {
 public:
  explicit AheadSink(zorb::Clock& clock) : clock_(clock) { ahead_ns.reserve(1 << 16); }
  void speaker_change(std::int64_t at_ns, std::uint32_t) override {
    if (ahead_ns.size() < ahead_ns.capacity()) ahead_ns.push_back(at_ns - clock_.now_ns());
  }
  void silence_from(std::int64_t at_ns) override { speaker_change(at_ns, 0); }
  std::vector<std::int64_t> ahead_ns;

 private:
  zorb::Clock& clock_;
};

class NoScreen final : public zorb::ScreenRefresh {
 public:
  void refresh() override {}
};

struct Spread {
  double least_us, median_us, p99_us, max_us;
};

Spread spread(std::vector<std::int64_t> values) {
  std::sort(values.begin(), values.end());
  const auto at = [&](double share) {
    const double last = static_cast<double>(values.size() - 1);
    return static_cast<double>(values[static_cast<std::size_t>(share * last)]) / 1e3;
  };
  return Spread{at(0.0), at(0.5), at(0.99), at(1.0)};
}

struct Run {
  std::vector<std::int64_t> return_lateness_ns;
  std::vector<std::int64_t> change_ahead_ns;
  double seconds;
  std::int64_t drift_ticks;
  std::int64_t allocations;
};

// Plays tunes of `notes` notes back to back in foreground mode for kRunNs.
Run play_tunes(std::int64_t notes) {
  const std::string text = tune(notes);
  zorb::host::MonotonicClock clock;
  AheadSink sink(clock);
  NoScreen screen;
  zorb::MusicPlayer player(clock, sink, screen);
  std::vector<std::int64_t> returns;
  returns.reserve(1 << 14);
  const std::int64_t allocations_before = g_allocations.load();
  const std::int64_t begin = clock.now_ns();
  while (clock.now_ns() - begin < kRunNs) {
    player.play_music(text);
    returns.push_back(clock.now_ns());
  }
  const std::int64_t allocations = g_allocations.load() - allocations_before;
  const std::int64_t start_ns = player.status().start_ns;

  Run run{{}, sink.ahead_ns, static_cast<double>(returns.back() - begin) / 1e9, 0, allocations};
  const std::int64_t first_tick = kTicksPerNote * (notes - 1);
  const std::int64_t tune_ticks = kTicksPerNote * notes;
  for (std::size_t i = 0; i < returns.size(); ++i) {
    const std::int64_t ideal_tick = first_tick + tune_ticks * static_cast<std::int64_t>(i);
    run.return_lateness_ns.push_back(returns[i] - engine_tick_ns(start_ns, ideal_tick));
  }
  // Whole ticks the clock counted up to the last return, against the ticks the music took.
  const std::int64_t elapsed_ticks =
      (returns.back() - start_ns) * zorb::kTimerHz / (zorb::kClocksPerTick * zorb::kNanosPerSecond);
  run.drift_ticks = elapsed_ticks - (first_tick + tune_ticks * std::int64_t(returns.size() - 1));
  return run;
}

void report(benchmark::State& state, std::int64_t notes, const Run& run) {
  const Spread returned = spread(run.return_lateness_ns);
  const Spread ahead = spread(run.change_ahead_ns);
  state.counters["calls"] = static_cast<double>(run.return_lateness_ns.size());
  state.counters["return_median_us"] = returned.median_us;
  state.counters["return_p99_us"] = returned.p99_us;
  state.counters["return_max_us"] = returned.max_us;
  state.counters["ahead_least_us"] = ahead.least_us;
  state.counters["ahead_median_us"] = ahead.median_us;
  state.counters["drift_ticks"] = static_cast<double>(run.drift_ticks);
  state.counters["allocations"] = static_cast<double>(run.allocations);
  std::printf(
      "%lld-note tunes, %zu play_music returns over %.1f s: lateness median %.1f us, p99 %.1f us, "
      "max %.1f us; speaker changes reach the sink ahead of their time by at least %.1f us, "
      "median %.1f us; drift %lld ticks; %lld allocations\n",
      static_cast<long long>(notes), run.return_lateness_ns.size(), run.seconds, returned.median_us,
      returned.p99_us, returned.max_us, ahead.least_us, ahead.median_us,
      static_cast<long long>(run.drift_ticks), static_cast<long long>(run.allocations));
}

void BM_PlayMusicReturnLateness(benchmark::State& state) {
  for (auto _ : state) report(state, state.range(0), play_tunes(state.range(0)));
}
BENCHMARK(BM_PlayMusicReturnLateness)
    ->Arg(9)
    ->Arg(2)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
