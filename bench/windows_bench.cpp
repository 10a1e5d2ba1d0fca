// The Windows program's figures under Wine, each beside the Linux program's of the same run,
// measured the same way: the .exe's size; from the start to the first picture in an 80 x 25 pty
// read by libvterm (the Windows program under wine64, with the benchmark's own Wine server
// already running, so that Wine's own start-up is in the figure but not its prefix's creation);
// and the processor time at the game-over wait, 10 s from 2 s after the banner shows: the
// program's own, and with Wine's processes of the prefix on its behalf (its console and server).
// Picture to sound waits for the Windows program's sound output. Skipped until `make windows`
// has built the program.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "measures.h"
#include "support/terminal/game_session.h"
#include "thread_activity.h"

namespace {

using namespace std::chrono_literals;
using zorb::testing::GameSession;
using zorb::testing::SessionOptions;
using SteadyClock = std::chrono::steady_clock;

constexpr const char* kWine = "/usr/lib/wine/wine64";
constexpr int kStarts = 10;
constexpr double kSizeGoalMb = 2.0;
constexpr auto kSettle = 2s;
constexpr auto kIdleWindow = 10s;

struct Program {
  const char* name;
  bool windows;
};
constexpr Program kLinux{"Linux", false};
constexpr Program kWindows{"Windows under Wine", true};

SessionOptions options_for(const Program& program) {
  SessionOptions options;
  options.env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8", "HOME=/tmp"};
  if (!program.windows) return options;
  options.binary = kWine;
  options.args = {ZORBELLION_WINDOWS_BINARY};
  options.env.push_back("WINEPREFIX=" ZORBELLION_BENCH_WINE_PREFIX);
  options.env.push_back("WINEDEBUG=-all");
  return options;
}

// The prefix made and its server running for the whole program, as in the tests.
class WineServer {
 public:
  WineServer() : running_(std::system(command("start").c_str()) == 0) {}
  ~WineServer() { static_cast<void>(std::system(command("stop").c_str())); }
  WineServer(const WineServer&) = delete;
  WineServer& operator=(const WineServer&) = delete;
  bool running() const { return running_; }

 private:
  static std::string command(const char* what) {
    return std::string(ZORBELLION_WINE_SERVER_SCRIPT) + " " + what + " " +
           ZORBELLION_BENCH_WINE_PREFIX + " >/dev/null";
  }
  bool running_;
};

bool drew_something(GameSession& session) {
  for (int row = 1; row <= 25; ++row) {
    if (session.screen().row_text(row).find_first_not_of(' ') != std::string::npos) return true;
  }
  return false;
}

bool shows_title(GameSession& session) {
  return session.text().find("P r e s s   a n y   k e y") != std::string::npos;
}

bool shows_game_over(GameSession& session) {  // in either phase of the banner's blink
  const std::string status = session.screen().row_text(1);
  return session.screen().row_text(10).find("GAME OVER") != std::string::npos ||
         (status.rfind(" SCORE ", 0) == 0 && status.find("POWER  0 %") != std::string::npos);
}

// From the start to the first text on the terminal, median and p90 of kStarts.
std::vector<double> first_pictures(const Program& program) {
  std::vector<double> ms;
  for (int start = 0; start < kStarts; ++start) {
    const auto t0 = SteadyClock::now();
    GameSession session(options_for(program));
    if (!session.wait_until([&] { return drew_something(session); }, 20s)) continue;
    ms.push_back(zorb::bench::ms_between(t0, SteadyClock::now()));
  }
  return ms;
}

// The processes of the benchmark's Wine prefix: the program, its console, the server.
std::vector<pid_t> wine_processes() {
  std::vector<pid_t> pids;
  const std::string wanted = std::string("WINEPREFIX=") + ZORBELLION_BENCH_WINE_PREFIX;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::ifstream environ(entry.path() / "environ", std::ios::binary);
    std::string variable;
    while (std::getline(environ, variable, '\0')) {
      if (variable == wanted) {
        pids.push_back(static_cast<pid_t>(std::atol(name.c_str())));
        break;
      }
    }
  }
  return pids;
}

std::string command_name(pid_t pid) {
  std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(comm, name);
  return name;
}

struct IdleCpu {
  bool measured = false;
  double seconds = 0;
  zorb::bench::ProcessTotals program;
  // The Windows program's helpers in its prefix (its console, the server): CPU time by name.
  std::map<std::string, long long> helpers_cpu_ns;
};

// A game left alone until its power runs out, then the game-over wait.
IdleCpu game_over_cpu(const Program& program) {
  GameSession session(options_for(program));
  IdleCpu cpu;
  if (!session.wait_until([&] { return shows_title(session); }, 60s)) return cpu;
  session.key(" ");
  if (!session.wait_until([&] { return shows_game_over(session); }, 240s)) return cpu;
  session.process().pump(kSettle);
  const pid_t pid = session.process().pid();
  std::vector<pid_t> helpers;
  if (program.windows) {
    for (const pid_t other : wine_processes()) {
      if (other != pid) helpers.push_back(other);
    }
  }
  std::map<pid_t, long long> helpers_before;
  for (const pid_t helper : helpers) {
    helpers_before[helper] = zorb::bench::process_totals(helper).cpu_ns;
  }
  const zorb::bench::ProcessTotals before = zorb::bench::process_totals(pid);
  const auto t0 = SteadyClock::now();
  session.process().pump(kIdleWindow);
  cpu.seconds = zorb::bench::ms_between(t0, SteadyClock::now()) / 1000.0;
  const zorb::bench::ProcessTotals after = zorb::bench::process_totals(pid);
  cpu.program = {after.wake_ups - before.wake_ups, after.cpu_ns - before.cpu_ns};
  for (const pid_t helper : helpers) {
    cpu.helpers_cpu_ns[command_name(helper)] +=
        zorb::bench::process_totals(helper).cpu_ns - helpers_before[helper];
  }
  cpu.measured = true;
  return cpu;
}

bool windows_program_built(benchmark::State& state) {
  if (std::filesystem::exists(ZORBELLION_WINDOWS_BINARY) && access(kWine, X_OK) == 0) return true;
  state.SkipWithError("skipped: make windows builds " ZORBELLION_WINDOWS_BINARY
                      ", and Wine runs it");
  return false;
}

void BM_WindowsProgramSize(benchmark::State& state) {
  if (!windows_program_built(state)) return;
  for (auto _ : state) {
    const double mb =
        static_cast<double>(std::filesystem::file_size(ZORBELLION_WINDOWS_BINARY)) / 1e6;
    state.counters["exe_mb"] = mb;
    std::printf("zorbellion.exe: %.2f MB, one file (goal < %.0f MB)\n", mb, kSizeGoalMb);
  }
}
BENCHMARK(BM_WindowsProgramSize)->Iterations(1);

void BM_StartToFirstPicture(benchmark::State& state) {
  if (!windows_program_built(state)) return;
  const WineServer wine;
  if (!wine.running()) return state.SkipWithError("Wine's server did not start");
  for (auto _ : state) {
    for (const Program* program : {&kLinux, &kWindows}) {
      const std::vector<double> ms = first_pictures(*program);
      if (ms.empty()) {
        std::printf("start to the first picture, %s: nothing drawn\n", program->name);
        continue;
      }
      const double median = zorb::bench::percentile(ms, 0.5);
      state.counters[std::string(program->windows ? "windows" : "linux") + "_median_ms"] = median;
      std::printf(
          "start to the first picture, 80 x 25 pty, %s, %zu starts: median %.1f ms, p90 %.1f ms\n",
          program->name, ms.size(), median, zorb::bench::percentile(ms, 0.9));
    }
  }
}
BENCHMARK(BM_StartToFirstPicture)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_GameOverWaitCpu(benchmark::State& state) {
  if (!windows_program_built(state)) return;
  const WineServer wine;
  if (!wine.running()) return state.SkipWithError("Wine's server did not start");
  for (auto _ : state) {
    for (const Program* program : {&kLinux, &kWindows}) {
      const IdleCpu cpu = game_over_cpu(*program);
      if (!cpu.measured) {
        std::printf("CPU at the game-over wait, %s: no game over came\n", program->name);
        continue;
      }
      const auto percent = [&](long long ns) {
        return 100.0 * static_cast<double>(ns) / 1e9 / cpu.seconds;
      };
      state.counters[std::string(program->windows ? "windows" : "linux") + "_cpu_percent"] =
          percent(cpu.program.cpu_ns);
      std::printf(
          "CPU at the game-over wait, %s, %.0f s, no sound server: %.3f %% of a core, %.1f "
          "wake-ups a second",
          program->name, cpu.seconds, percent(cpu.program.cpu_ns),
          static_cast<double>(cpu.program.wake_ups) / cpu.seconds);
      long long helpers_ns = 0;
      for (const auto& [name, ns] : cpu.helpers_cpu_ns) helpers_ns += ns;
      if (program->windows) {
        std::printf("; Wine's processes on its behalf %.2f %%:", percent(helpers_ns));
        for (const auto& [name, ns] : cpu.helpers_cpu_ns) {
          if (ns > 0) std::printf(" %s %.2f %%", name.c_str(), percent(ns));
        }
      }
      std::printf("\n");
    }
    std::printf("picture to sound, Windows: waits for the program's sound output\n");
  }
}
BENCHMARK(BM_GameOverWaitCpu)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
