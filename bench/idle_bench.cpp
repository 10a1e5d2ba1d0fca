// What the built program costs while nobody plays, and while only its music plays: CPU and
// wake-ups a second of each of its threads, over windows of a whole run in a pty read by a
// terminal emulator, with sound through a PulseAudio server of the benchmark's own:
//   - the hold behind the notice that asks for a larger terminal (nothing blinks);
//   - the title screen;
//   - the game-over wait, whose banner blinks (the display thread's wake-ups are its phases);
//   - play with the cannon fired four times a second, its tune sounding most of the time.
// A wake-up is a voluntary context switch: the thread slept and was woken. The audio device's
// threads (SDL's and the sound server library's) are counted apart from the program's own.
// Also the peak resident memory of the whole run.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "support/audio/pulse_server.h"
#include "support/terminal/game_session.h"
#include "thread_activity.h"

namespace {

using namespace std::chrono_literals;
using zorb::testing::GameSession;
using zorb::testing::SessionOptions;
using SteadyClock = std::chrono::steady_clock;
using Window = zorb::bench::Activity;
using zorb::bench::difference;
using zorb::bench::rates_text;
using zorb::bench::thread_totals;

constexpr auto kIdleWindow = 10s;
constexpr auto kShortWindow = 5s;
constexpr auto kShotInterval = 250ms;
constexpr int kNotesPerShot = 13;  // the cannon's tune
constexpr double kGameOverCpuTargetPercent = 2.0;
constexpr double kPeakMemoryTargetMb = 16.0;
constexpr double kIdleWakeUpTarget = 5.0;

// Runs `during` (which pumps the session's output) and measures the window it takes.
template <typename During>
Window measure(GameSession& session, During during) {
  const pid_t pid = session.process().pid();
  const auto before = thread_totals(pid);
  const auto start = SteadyClock::now();
  during();
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  return difference(pid, before, thread_totals(pid), seconds);
}

Window idle_window(GameSession& session, std::chrono::seconds length) {
  return measure(session, [&] {
    session.process().pump(std::chrono::duration_cast<std::chrono::milliseconds>(length));
  });
}

void print_window(const char* what, const Window& window) {
  std::printf(
      "%s, %.0f s: wake-ups a second, the program's threads %.1f (%s); the audio device's "
      "threads %.1f (%s); CPU %.2f %% of a core\n",
      what, window.seconds, window.program_total(), rates_text(window.program_wake_ups).c_str(),
      window.device_total(), rates_text(window.device_wake_ups).c_str(), window.cpu_percent);
}

// A field of /proc/<pid>/status in kB (VmHWM, VmRSS), or -1.
long status_kb(pid_t pid, const std::string& name) {
  const auto value = zorb::bench::status_field("/proc/" + std::to_string(pid) + "/status", name);
  return value == 0 ? -1 : static_cast<long>(value);
}

bool shows_title(GameSession& session) {
  return session.text().find("P r e s s   a n y   k e y") != std::string::npos;
}

bool in_play(GameSession& session) {
  const std::string status = session.screen().row_text(1);
  return status.rfind(" SCORE ", 0) == 0 && status.find("POWER ") != std::string::npos;
}

bool shows_game_over(GameSession& session) {  // in either phase of the banner's blink
  return session.screen().row_text(10).find("GAME OVER") != std::string::npos ||
         (in_play(session) && session.screen().row_text(1).find("POWER  0 %") != std::string::npos);
}

bool shows_size_notice(GameSession& session) {
  return session.text().find("Please enlarge the terminal") != std::string::npos;
}

// Waits for the end of the run, noting the peak resident memory until the process is gone.
long peak_kb_until_exit(GameSession& session) {
  long peak = status_kb(session.process().pid(), "VmHWM");
  for (int i = 0; i < 2000; ++i) {
    if (session.process().wait_exit(0ms)) break;
    peak = std::max(peak, status_kb(session.process().pid(), "VmHWM"));
    session.process().pump(5ms);
  }
  return peak;
}

struct IdleFigures {
  Window hold;
  Window title;
  Window game_over;
  Window music;
  long game_over_rss_kb = 0;
  long peak_kb = 0;
};

SessionOptions with_sound(const zorb::testing::PulseServer& server, int rows) {
  SessionOptions options;
  options.rows = rows;
  options.env = server.client_env();
  return options;
}

// The cannon fired every kShotInterval over the window: each shot plays its tune.
Window music_window(GameSession& session) {
  return measure(session, [&] {
    const auto end = SteadyClock::now() + kShortWindow;
    while (SteadyClock::now() < end) {
      session.key(" ");
      session.process().pump(kShotInterval);
    }
  });
}

// A start in a terminal one row short, held behind the notice.
const char* hold_run(const zorb::testing::PulseServer& server, IdleFigures& figures) {
  GameSession session(with_sound(server, 24));
  if (!session.wait_until([&] { return shows_size_notice(session); }, 20s)) return "no notice";
  session.process().pump(1s);  // the device opens meanwhile
  figures.hold = idle_window(session, kShortWindow);
  return nullptr;
}

// A whole run: the title, a game left alone until its power runs out, the game-over wait, the
// next intro and title, a second game with the cannon firing, then quit.
const char* idle_run(const zorb::testing::PulseServer& server, IdleFigures& figures) {
  GameSession session(with_sound(server, 25));
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no title screen";
  figures.title = idle_window(session, kIdleWindow);
  session.key(" ");
  if (!session.wait_until([&] { return in_play(session); }, 5s)) return "no play";
  // Keys typed and no gamepad: the gunner stands still and the cows' beams wear its power down.
  if (!session.wait_until([&] { return shows_game_over(session); }, 180s)) return "no game over";
  figures.game_over = idle_window(session, kIdleWindow);
  figures.game_over_rss_kb = status_kb(session.process().pid(), "VmRSS");
  session.key(" ");
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no second title";
  session.key(" ");
  if (!session.wait_until([&] { return in_play(session); }, 5s)) return "no second game";
  figures.music = music_window(session);
  session.key("e");
  figures.peak_kb = peak_kb_until_exit(session);
  const auto status = session.wait_exit(10s);
  if (!status || status->code != 0) return "the run did not end with exit code 0";
  return nullptr;
}

void report(benchmark::State& state, const IdleFigures& figures) {
  state.counters["hold_wake_ups_per_s"] = figures.hold.program_total();
  state.counters["game_over_cpu_percent"] = figures.game_over.cpu_percent;
  state.counters["peak_rss_MB"] = static_cast<double>(figures.peak_kb) / 1024.0;
  print_window("hold behind the notice for a larger terminal (nothing blinks)", figures.hold);
  std::printf("  target: at most %.0f a second in the program's threads\n", kIdleWakeUpTarget);
  print_window("title screen", figures.title);
  print_window("game-over wait (the banner blinks: zorb-display's wake-ups are its phases)",
               figures.game_over);
  print_window("play, the cannon fired four times a second", figures.music);
  const double notes = kNotesPerShot * 1000.0 / static_cast<double>(kShotInterval.count());
  std::printf("  %.0f notes a second: target at most %.0f a second (two per note and 10)\n", notes,
              2 * notes + 10);
  std::printf(
      "CPU at the game-over wait %.2f %% of a core (target < %.0f %%); peak resident memory of "
      "the whole run %.1f MB (target < %.0f MB); resident at the game-over wait %.1f MB\n",
      figures.game_over.cpu_percent, kGameOverCpuTargetPercent,
      static_cast<double>(figures.peak_kb) / 1024.0, kPeakMemoryTargetMb,
      static_cast<double>(figures.game_over_rss_kb) / 1024.0);
}

void BM_IdleAndMusicWakeUpsAndCpu(benchmark::State& state) {
  zorb::testing::PulseServer server;
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  IdleFigures figures;
  for (auto _ : state) {
    const char* failure = hold_run(server, figures);
    if (failure == nullptr) failure = idle_run(server, figures);
    if (failure != nullptr) {
      state.SkipWithError(failure);
      return;
    }
  }
  report(state, figures);
}
BENCHMARK(BM_IdleAndMusicWakeUpsAndCpu)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
