// The play loop's pace on the real clock: frames without music should follow each other every
// 25 ms, and the schedule should not drift however long play goes on. Also what one frame of
// drawing costs, which is what the pace leaves room for.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/random.h"
#include "console/text_screen.h"
#include "game/frame.h"
#include "game/game_state.h"
#include "game/play_loop.h"
#include "linux/system/monotonic_clock.h"
#include "ports/display.h"

namespace {

using namespace zorb;

class SilentSound final : public Sound {
 public:
  void play_music(std::string_view) override {}
  void play_tone(int, float) override {}
  void stop_all_sound() override {}
};

// No keys until the last frame, which quits; notes when each frame reads the keyboard.
class TimedControls final : public Controls {
 public:
  TimedControls(const Clock& clock, int frames) : clock_(clock), frames_(frames) {}
  std::string read_key() override {
    key_times.push_back(clock_.now_ns());
    return static_cast<int>(key_times.size()) == frames_ ? "e" : "";
  }
  std::string wait_key() override { return "e"; }
  int joystick_axis(int) override { return 75; }
  int joystick_button(int) override { return 0; }
  std::vector<std::int64_t> key_times;

 private:
  const Clock& clock_;
  int frames_;
};

double percentile_ms(std::vector<std::int64_t> ns, double fraction) {
  std::sort(ns.begin(), ns.end());
  const auto index = static_cast<std::size_t>(fraction * static_cast<double>(ns.size() - 1));
  return static_cast<double>(ns[index]) / 1e6;
}

void BM_FramePeriodWithoutMusic(benchmark::State& state) {
  const int frames = static_cast<int>(state.range(0));
  std::vector<std::int64_t> periods;
  double drift_us = 0;
  for (auto _ : state) {
    NullDisplay display;
    TextScreen screen(display);
    SilentSound sound;
    host::MonotonicClock clock;
    TimedControls controls(clock, frames);
    RandomSource random;
    Console console{screen, sound, controls, random, clock};
    GameState game;
    new_game(game, random);
    run_frames(console, game);
    for (std::size_t i = 1; i < controls.key_times.size(); ++i) {
      periods.push_back(controls.key_times[i] - controls.key_times[i - 1]);
    }
    const std::int64_t span = controls.key_times.back() - controls.key_times.front();
    drift_us = static_cast<double>(span - (frames - 1) * kFramePeriod) / 1e3;
  }
  state.counters["median_ms"] = percentile_ms(periods, 0.5);
  state.counters["p99_ms"] = percentile_ms(periods, 0.99);
  state.counters["min_ms"] = percentile_ms(periods, 0.0);
  state.counters["drift_us"] = drift_us;
}
BENCHMARK(BM_FramePeriodWithoutMusic)->Arg(400)->Iterations(1)->Unit(benchmark::kSecond);

// One frame of seven cows, the gunner and the status line, without the pace.
void BM_FrameDrawing(benchmark::State& state) {
  NullDisplay display;
  TextScreen screen(display);
  SilentSound sound;
  host::MonotonicClock clock;
  TimedControls controls(clock, -1);
  RandomSource random;
  Console console{screen, sound, controls, random, clock};
  GameState game;
  new_game(game, random);
  for (auto _ : state) {
    for (int slot = 1; slot <= 7; ++slot)
      game.cows[slot] = Cow{static_cast<std::int16_t>(10 * slot), 5, 3};
    game.power = 10;
    benchmark::DoNotOptimize(run_frame(console, game));
    if (controls.key_times.size() > 100'000) controls.key_times.clear();
  }
}
BENCHMARK(BM_FrameDrawing);

}  // namespace

BENCHMARK_MAIN();
