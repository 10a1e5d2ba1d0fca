// The window as a player meets it, on a private virtual X server: from an arrow's key press (a
// real X event through XTEST) until the moved gunner is on the screen, read back from the X
// server; and what the program costs at the game-over wait, at 720 x 540 and in a window of no
// whole multiple of it, where the picture is scaled smoothly (on the processor, as Xvfb has no
// graphics card). Presses land at random points of the
// frame, so the latencies spread over one frame period; a frame whose cow fires its beam plays
// music and lasts longer.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "measures.h"
#include "support/window/window_game.h"
#include "support/window/window_picture.h"
#include "support/window/x_client.h"
#include "support/window/xvfb_server.h"

namespace {

using namespace std::chrono_literals;
using namespace zorb::testing;
using zorb::bench::cpu_ticks;
using zorb::bench::ms_between;
using zorb::bench::percentile;
using zorb::bench::SteadyClock;

constexpr int kPresses = 60;
constexpr double kFramePeriodMs = 25.0;
constexpr auto kIdleWindow = 10s;
// A window between the first two whole multiples of 720 x 540.
constexpr int kSmoothWidth = 1000;
constexpr int kSmoothHeight = 750;
constexpr double kGameOverCpuTargetPercent = 2.0;
constexpr std::uint32_t kStatusBlue = 0x0000AA;
constexpr std::uint32_t kYellow = 0xFFFF55;
// Text row 25 of 400 pixel rows, in a window 540 high.
constexpr int kGunnerBandTop = 24 * 16 * 540 / 400;
constexpr int kGunnerBandHeight = 540 - kGunnerBandTop;

// Real key events, sent straight through XTEST so that no tool's start-up is timed.
class Keyboard {
 public:
  explicit Keyboard(const std::string& display) : display_(XOpenDisplay(display.c_str())) {}
  ~Keyboard() {
    if (display_ != nullptr) XCloseDisplay(display_);
  }
  void key(KeySym symbol, bool down) {
    XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, symbol), down ? True : False, 0);
    XFlush(display_);
  }

 private:
  Display* display_;
};

struct Figures {
  std::vector<double> latencies_ms;
  double game_over_cpu_percent = 0;
  double smooth_game_over_cpu_percent = 0;
};

class WindowRun {
 public:
  WindowRun()
      : client_(server_.display().c_str()),
        game_(server_.display(), WindowGame::Input::kNothing),
        keyboard_(server_.display()) {}

  const char* start() {
    if (!wait_until([&] { return (window_ = client_.window_of(game_.pid())).has_value(); }, 30s)) {
      return "no window";
    }
    client_.focus(*window_);
    const bool playing = wait_until(
        [&] {
          if (in_play()) return true;
          tap(XK_x);
          return wait_until([&] { return in_play(); }, 500ms);
        },
        60s);
    return playing ? nullptr : "no play";
  }

  // One press, timed until the gunner shows moved; then released and left to stop.
  std::optional<double> press_latency(KeySym arrow) {
    const std::optional<int> before = gunner_x();
    if (!before) return std::nullopt;
    const auto pressed = SteadyClock::now();
    keyboard_.key(arrow, true);
    std::optional<double> latency;
    wait_until(
        [&] {
          const std::optional<int> now = gunner_x();
          if (now && *now != *before) latency = ms_between(pressed, SteadyClock::now());
          return latency.has_value();
        },
        1s);
    keyboard_.key(arrow, false);
    return latency;
  }

  bool wait_for_game_over() {
    return wait_until(
        [&] { return shows_cell(unscaled(client_.capture(*window_)), 10, 36, 'G', 0x0E); }, 240s);
  }

  bool resize(int width, int height) {
    client_.resize(*window_, width, height);
    return wait_until(
        [&] {
          const XImageCopy shown = client_.capture(*window_);
          return shown.width == width && shown.height == height;
        },
        10s);
  }

  double cpu_percent_over(std::chrono::seconds window) {
    const long before = cpu_ticks(game_.pid());
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(window);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    const double cpu = static_cast<double>(cpu_ticks(game_.pid()) - before) /
                       static_cast<double>(sysconf(_SC_CLK_TCK));
    return 100.0 * cpu / seconds;
  }

 private:
  void tap(KeySym symbol) {
    keyboard_.key(symbol, true);
    keyboard_.key(symbol, false);
  }
  bool in_play() { return unscaled(client_.capture(*window_)).at(0, 0) == kStatusBlue; }
  // The leftmost yellow pixel of the bottom text row, read off the screen.
  std::optional<int> gunner_x() {
    const XImageCopy band = client_.capture(*window_, 0, kGunnerBandTop, 720, kGunnerBandHeight);
    for (int x = 0; x < band.width; ++x) {
      for (int y = 0; y < band.height; ++y) {
        if (band.at(x, y) == kYellow) return x;
      }
    }
    return std::nullopt;
  }

  XvfbServer server_;
  XClient client_;
  WindowGame game_;
  Keyboard keyboard_;
  std::optional<unsigned long> window_;
};

const char* window_run(Figures& figures) {
  WindowRun run;
  if (const char* failure = run.start()) return failure;
  std::mt19937 random(7);
  std::uniform_int_distribution<int> pause_ms(40, 90);
  for (int press = 0; press < kPresses; ++press) {
    if (const auto latency = run.press_latency(press % 2 == 0 ? XK_Right : XK_Left)) {
      figures.latencies_ms.push_back(*latency);
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(pause_ms(random)));
  }
  // Left alone, the cows' beams wear the power down.
  if (!run.wait_for_game_over()) return "no game over";
  figures.game_over_cpu_percent = run.cpu_percent_over(kIdleWindow);
  if (!run.resize(kSmoothWidth, kSmoothHeight)) return "no resize";
  figures.smooth_game_over_cpu_percent = run.cpu_percent_over(kIdleWindow);
  return nullptr;
}

void BM_WindowKeyLatencyAndGameOverCpu(benchmark::State& state) {
  Figures figures;
  for (auto _ : state) {
    if (const char* failure = window_run(figures)) {
      state.SkipWithError(failure);
      return;
    }
  }
  const double median = percentile(figures.latencies_ms, 0.5);
  state.counters["key_to_presented_median_ms"] = median;
  state.counters["game_over_cpu_percent"] = figures.game_over_cpu_percent;
  state.counters["smooth_game_over_cpu_percent"] = figures.smooth_game_over_cpu_percent;
  std::printf(
      "window, arrow key press to the moved gunner on the X server, %zu presses: median %.1f ms, "
      "p90 %.1f ms, p99 %.1f ms, max %.1f ms (target: one frame, %.0f ms, plus one present)\n"
      "window, CPU at the game-over wait over %lld s: %.2f %% of a core at 720 x 540, %.2f %% at "
      "%d x %d, smoothly scaled (target < %.0f %%)\n",
      figures.latencies_ms.size(), median, percentile(figures.latencies_ms, 0.9),
      percentile(figures.latencies_ms, 0.99), percentile(figures.latencies_ms, 1.0), kFramePeriodMs,
      static_cast<long long>(kIdleWindow.count()), figures.game_over_cpu_percent,
      figures.smooth_game_over_cpu_percent, kSmoothWidth, kSmoothHeight, kGameOverCpuTargetPercent);
}
BENCHMARK(BM_WindowKeyLatencyAndGameOverCpu)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
