// The window as a player meets it, on a private virtual X server, with sound through a
// PulseAudio server of the benchmark's own: from an arrow's key press (a real X event through
// XTEST) until the moved gunner is on the screen, read back from the X server; and what the
// program costs at the title and at the game-over wait: wake-ups a second of each thread (the
// main thread apart) and CPU, at 720 x 540 and then in a window of no whole multiple of it, where
// the picture is scaled smoothly (on the processor, as Xvfb has no graphics card). Presses land
// at random points of the frame; a frame whose cow fires its beam plays music and lasts longer,
// and a press during that music waits for it.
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
#include "support/audio/pulse_server.h"
#include "support/window/window_game.h"
#include "support/window/window_picture.h"
#include "support/window/x_client.h"
#include "support/window/xvfb_server.h"
#include "thread_activity.h"

namespace {

using namespace std::chrono_literals;
using namespace zorb::testing;
using zorb::bench::Activity;
using zorb::bench::ms_between;
using zorb::bench::percentile;
using zorb::bench::SteadyClock;

constexpr int kPresses = 100;
constexpr double kLatencyMedianTargetMs = 13.0;
constexpr double kLatencyP90TargetMs = 26.0;
constexpr auto kIdleWindow = 10s;
// A window between the first two whole multiples of 720 x 540.
constexpr int kSmoothWidth = 1000;
constexpr int kSmoothHeight = 750;
constexpr double kGameOverCpuTargetPercent = 1.0;
// What the terminal's threads wake for there: the title's passes, and the banner's blink phases.
constexpr double kTitleWakeUpTarget = 10.0;
constexpr double kGameOverWakeUpTarget = 1e9 / 267e6;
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
  Activity title;
  Activity game_over;
  Activity smooth_game_over;
};

class WindowRun {
 public:
  explicit WindowRun(const PulseServer& sound)
      : client_(server_.display().c_str()),
        game_(server_.display(), WindowGame::Input::kNothing, {}, sound.client_env()),
        keyboard_(server_.display()) {}

  const char* start() {
    if (!wait_until([&] { return (window_ = client_.window_of(game_.pid())).has_value(); }, 30s)) {
      return "no window";
    }
    client_.focus(*window_);
    return wait_until([&] { return shows_title(); }, 60s) ? nullptr : "no title screen";
  }

  const char* play() {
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

  Activity activity_over(std::chrono::seconds length) {
    const auto before = zorb::bench::thread_totals(game_.pid());
    const auto start = SteadyClock::now();
    std::this_thread::sleep_for(length);
    const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
    return zorb::bench::difference(game_.pid(), before, zorb::bench::thread_totals(game_.pid()),
                                   seconds);
  }

 private:
  void tap(KeySym symbol) {
    keyboard_.key(symbol, true);
    keyboard_.key(symbol, false);
  }
  bool in_play() { return unscaled(client_.capture(*window_)).at(0, 0) == kStatusBlue; }
  // The title's first line, in whatever colour its pass gave it: the intro never draws there.
  bool shows_title() {
    const TextModePixels pixels = unscaled(client_.capture(*window_));
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < TextModePixels::kWidth; ++x) {
        if (pixels.at(x, y) != 0) return true;
      }
    }
    return false;
  }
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

const char* window_run(const PulseServer& sound, Figures& figures) {
  WindowRun run(sound);
  if (const char* failure = run.start()) return failure;
  figures.title = run.activity_over(kIdleWindow);
  if (const char* failure = run.play()) return failure;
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
  figures.game_over = run.activity_over(kIdleWindow);
  if (!run.resize(kSmoothWidth, kSmoothHeight)) return "no resize";
  figures.smooth_game_over = run.activity_over(kIdleWindow);
  return nullptr;
}

void print_activity(const char* what, const Activity& activity, double target) {
  std::printf(
      "window, %s, %.0f s: wake-ups a second, the main thread %.1f (target: at most %.1f, as the "
      "terminal's threads), the program's threads %.1f (%s); the audio device's threads %.1f (%s); "
      "CPU %.2f %% of a core (the audio device's threads %.2f %%)\n",
      what, activity.seconds, activity.main_thread_wake_ups, target, activity.program_total(),
      zorb::bench::rates_text(activity.program_wake_ups).c_str(), activity.device_total(),
      zorb::bench::rates_text(activity.device_wake_ups).c_str(), activity.cpu_percent,
      activity.device_cpu_percent);
}

void BM_WindowKeyLatencyWakeUpsAndCpu(benchmark::State& state) {
  PulseServer sound;
  if (!sound.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  Figures figures;
  for (auto _ : state) {
    if (const char* failure = window_run(sound, figures)) {
      state.SkipWithError(failure);
      return;
    }
  }
  const double median = percentile(figures.latencies_ms, 0.5);
  state.counters["key_to_presented_median_ms"] = median;
  state.counters["title_main_wake_ups_per_s"] = figures.title.main_thread_wake_ups;
  state.counters["game_over_main_wake_ups_per_s"] = figures.game_over.main_thread_wake_ups;
  state.counters["game_over_cpu_percent"] = figures.game_over.cpu_percent;
  state.counters["smooth_game_over_cpu_percent"] = figures.smooth_game_over.cpu_percent;
  std::printf(
      "window, arrow key press to the moved gunner on the X server, %zu presses: median %.1f ms, "
      "p90 %.1f ms, p99 %.1f ms, max %.1f ms (target: median at most %.0f ms, p90 at most %.0f "
      "ms)\n",
      figures.latencies_ms.size(), median, percentile(figures.latencies_ms, 0.9),
      percentile(figures.latencies_ms, 0.99), percentile(figures.latencies_ms, 1.0),
      kLatencyMedianTargetMs, kLatencyP90TargetMs);
  print_activity("title screen", figures.title, kTitleWakeUpTarget);
  print_activity("game-over wait (the banner blinks)", figures.game_over, kGameOverWakeUpTarget);
  print_activity("game-over wait, smoothly scaled", figures.smooth_game_over,
                 kGameOverWakeUpTarget);
  std::printf(
      "window, CPU at the game-over wait with sound: %.2f %% of a core at 720 x 540, %.2f %% at %d "
      "x %d, smoothly scaled (target < %.0f %%)\n",
      figures.game_over.cpu_percent, figures.smooth_game_over.cpu_percent, kSmoothWidth,
      kSmoothHeight, kGameOverCpuTargetPercent);
}
BENCHMARK(BM_WindowKeyLatencyWakeUpsAndCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
