// What the built program costs while nobody plays, and while only its music plays: CPU and
// wake-ups a second of each of its threads, over windows of a whole run in a pty read by a
// terminal emulator, with sound through a PulseAudio server of the benchmark's own:
//   - the hold behind the notice that asks for a larger terminal (nothing blinks);
//   - the title screen;
//   - the game-over wait, whose banner blinks (the display thread's wake-ups are its phases);
//   - play with the cannon fired four times a second, its tune sounding most of the time.
// A wake-up is a voluntary context switch: the thread slept and was woken. The audio device's
// threads (SDL's and the sound server library's) are counted apart from the program's own, and
// so are the sound server's wake-ups on the game's behalf: its threads' wake-ups less those of
// the same server with no client, measured before the game starts. The server runs at its
// default settings (shared memory on, the sink suspended after 5 s with nothing playing). The
// title is also measured with SDL's audio driver in place of the program's own stream. Also the
// peak resident memory of the whole run.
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
#include <thread>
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
using zorb::bench::process_totals;
using zorb::bench::ProcessTotals;
using zorb::bench::rates_text;
using zorb::bench::thread_totals;

constexpr auto kIdleWindow = 10s;
// The title shows right after the intro's last tones, the game over right after the last frame's
// tune: the sound and its stream end within this, and the idle windows begin after it.
constexpr auto kSettle = 2s;
constexpr auto kShortWindow = 5s;
constexpr auto kShotInterval = 250ms;
constexpr int kNotesPerShot = 13;  // the cannon's tune
constexpr double kGameOverCpuTargetPercent = 2.0;
constexpr double kPeakMemoryTargetMb = 16.0;
constexpr double kIdleWakeUpTarget = 5.0;
constexpr auto kServerBaselineWindow = 10s;
constexpr int kDefaultSuspendSeconds = 5;  // PulseAudio's own default for an idle sink

// The sound server: its rate with no client, to be taken from what it does with one.
struct ServerWatch {
  pid_t pid = -1;
  double idle_wake_ups = 0;
  double idle_cpu_percent = 0;
};

// Runs `during` (which pumps the session's output) and measures the window it takes.
template <typename During>
Window measure(GameSession& session, const ServerWatch& server, During during) {
  const pid_t pid = session.process().pid();
  const auto before = thread_totals(pid);
  const ProcessTotals server_before = process_totals(server.pid);
  const auto start = SteadyClock::now();
  during();
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  Window window = difference(pid, before, thread_totals(pid), seconds);
  const ProcessTotals server_after = process_totals(server.pid);
  window.server_wake_ups =
      static_cast<double>(server_after.wake_ups - server_before.wake_ups) / seconds -
      server.idle_wake_ups;
  window.server_cpu_percent =
      100.0 * static_cast<double>(server_after.cpu_ns - server_before.cpu_ns) / 1e9 / seconds -
      server.idle_cpu_percent;
  return window;
}

Window idle_window(GameSession& session, const ServerWatch& server, std::chrono::seconds length) {
  return measure(session, server, [&] {
    session.process().pump(std::chrono::duration_cast<std::chrono::milliseconds>(length));
  });
}

// Once the server has had the time to suspend its sink, as it does with nobody playing.
ServerWatch watch_server(const zorb::testing::PulseServer& server) {
  std::this_thread::sleep_for(std::chrono::seconds(kDefaultSuspendSeconds + 1));
  ServerWatch watch{server.pid()};
  const ProcessTotals before = process_totals(watch.pid);
  const auto start = SteadyClock::now();
  std::this_thread::sleep_for(kServerBaselineWindow);
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  const ProcessTotals after = process_totals(watch.pid);
  watch.idle_wake_ups = static_cast<double>(after.wake_ups - before.wake_ups) / seconds;
  watch.idle_cpu_percent =
      100.0 * static_cast<double>(after.cpu_ns - before.cpu_ns) / 1e9 / seconds;
  return watch;
}

void print_window(const char* what, const Window& window) {
  std::printf(
      "%s, %.0f s: wake-ups a second, the program's threads %.1f (%s); the audio device's "
      "threads %.1f (%s); the sound server on the game's behalf %.1f; all together %.1f. CPU "
      "%.2f %% of a core, the server's on the game's behalf %.2f %%\n",
      what, window.seconds, window.program_total(), rates_text(window.program_wake_ups).c_str(),
      window.device_total(), rates_text(window.device_wake_ups).c_str(), window.server_wake_ups,
      window.all_total(), window.cpu_percent, window.server_cpu_percent);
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
  ServerWatch server;
  Window hold;
  Window title_settle;
  Window game_over_settle;
  Window title;
  Window sdl_title;
  Window game_over;
  Window music;
  long game_over_rss_kb = 0;
  long peak_kb = 0;
};

SessionOptions with_sound(
    const zorb::testing::PulseServer& server, int rows,
    zorb::testing::PulseServer::Client client = zorb::testing::PulseServer::Client::kOwnStream) {
  SessionOptions options;
  options.rows = rows;
  options.env = server.client_env(client);
  return options;
}

// The cannon fired every kShotInterval over the window: each shot plays its tune.
Window music_window(GameSession& session, const ServerWatch& server) {
  return measure(session, server, [&] {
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
  figures.hold = idle_window(session, figures.server, kShortWindow);
  return nullptr;
}

// A whole run: the title, a game left alone until its power runs out, the game-over wait, the
// next intro and title, a second game with the cannon firing, then quit.
const char* idle_run(const zorb::testing::PulseServer& server, IdleFigures& figures) {
  GameSession session(with_sound(server, 25));
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no title screen";
  figures.title_settle = idle_window(session, figures.server, kSettle);
  figures.title = idle_window(session, figures.server, kIdleWindow);
  session.key(" ");
  if (!session.wait_until([&] { return in_play(session); }, 5s)) return "no play";
  // Keys typed and no gamepad: the gunner stands still and the cows' beams wear its power down.
  if (!session.wait_until([&] { return shows_game_over(session); }, 180s)) return "no game over";
  figures.game_over_settle = idle_window(session, figures.server, kSettle);
  figures.game_over = idle_window(session, figures.server, kIdleWindow);
  figures.game_over_rss_kb = status_kb(session.process().pid(), "VmRSS");
  session.key(" ");
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no second title";
  session.key(" ");
  if (!session.wait_until([&] { return in_play(session); }, 5s)) return "no second game";
  figures.music = music_window(session, figures.server);
  session.key("e");
  figures.peak_kb = peak_kb_until_exit(session);
  const auto status = session.wait_exit(10s);
  if (!status || status->code != 0) return "the run did not end with exit code 0";
  return nullptr;
}

// The title with SDL's pulseaudio driver playing instead of the program's own stream.
const char* sdl_title_run(const zorb::testing::PulseServer& server, IdleFigures& figures) {
  GameSession session(with_sound(server, 25, zorb::testing::PulseServer::Client::kSdlDriver));
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no title screen";
  session.process().pump(std::chrono::duration_cast<std::chrono::milliseconds>(kSettle));
  figures.sdl_title = idle_window(session, figures.server, kIdleWindow);
  session.key("e");
  return nullptr;
}

void report(benchmark::State& state, const IdleFigures& figures) {
  state.counters["hold_wake_ups_per_s"] = figures.hold.program_total();
  state.counters["game_over_all_wake_ups_per_s"] = figures.game_over.all_total();
  state.counters["music_all_wake_ups_per_s"] = figures.music.all_total();
  state.counters["game_over_cpu_percent"] = figures.game_over.cpu_percent;
  state.counters["peak_rss_MB"] = static_cast<double>(figures.peak_kb) / 1024.0;
  std::printf(
      "the sound server with no client (taken from its figures below): %.1f wake-ups a "
      "second, CPU %.2f %% of a core\n",
      figures.server.idle_wake_ups, figures.server.idle_cpu_percent);
  print_window("hold behind the notice for a larger terminal (nothing blinks)", figures.hold);
  std::printf("  target: at most %.0f a second in the program's threads\n", kIdleWakeUpTarget);
  print_window("title screen, from 2 s after it shows", figures.title);
  std::printf("  the 2 s before: %.1f wake-ups a second all together\n",
              figures.title_settle.all_total());
  print_window(
      "game-over wait, from 2 s after the banner shows (it blinks: zorb-display's wake-ups are "
      "its phases)",
      figures.game_over);
  std::printf("  the 2 s before: %.1f wake-ups a second all together\n",
              figures.game_over_settle.all_total());
  std::printf("  target: at most %.0f a second all together but the banner's blink phases\n",
              kIdleWakeUpTarget);
  print_window("title screen with SDL's pulseaudio driver, from 2 s after it shows",
               figures.sdl_title);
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
  zorb::testing::PulseServer::Settings defaults;
  defaults.suspend_idle_seconds = kDefaultSuspendSeconds;
  zorb::testing::PulseServer server(defaults);
  if (!server.running()) {
    state.SkipWithError("the benchmark's own PulseAudio server did not start");
    return;
  }
  IdleFigures figures;
  figures.server = watch_server(server);
  for (auto _ : state) {
    const char* failure = hold_run(server, figures);
    if (failure == nullptr) failure = idle_run(server, figures);
    if (failure == nullptr) failure = sdl_title_run(server, figures);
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
