// What the built program costs while nobody plays: CPU at the title screen and at the game-over
// wait (10 s each), and its peak resident memory over a whole run (two games, the intros, the
// quit screen). It runs in a pty read by a terminal emulator, as in a person's terminal.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "measures.h"
#include "support/terminal/game_session.h"

namespace {

using namespace std::chrono_literals;
using zorb::bench::cpu_ticks;
using zorb::bench::SteadyClock;
using zorb::testing::GameSession;

constexpr auto kIdleWindow = 10s;
constexpr double kGameOverCpuTargetPercent = 2.0;
constexpr double kPeakMemoryTargetMb = 16.0;

// A field of /proc/<pid>/status in kB (VmHWM, VmRSS), or -1.
long status_kb(pid_t pid, const std::string& name) {
  std::ifstream file("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(file, line)) {
    if (line.rfind(name + ":", 0) == 0) return std::atol(line.c_str() + name.size() + 1);
  }
  return -1;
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

// Time on a CPU of each live thread, in ns, by "name (tid)".
std::map<std::string, long long> thread_cpu_ns(pid_t pid) {
  std::map<std::string, long long> threads;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    std::ifstream schedstat(task.path() / "schedstat");
    std::string name;
    long long ns = 0;
    if (std::getline(comm, name) && schedstat >> ns) {
      threads[name + " (" + task.path().filename().string() + ")"] = ns;
    }
  }
  return threads;
}

struct IdleWindow {
  double percent = 0;      // of one core, all threads
  std::string per_thread;  // the same split by thread
};

std::string per_thread_percent(const std::map<std::string, long long>& before,
                               const std::map<std::string, long long>& after, double seconds) {
  std::string text;
  char buffer[128];
  for (const auto& [thread, ns] : after) {
    const auto earlier = before.find(thread);
    const long long used = ns - (earlier == before.end() ? 0 : earlier->second);
    std::snprintf(buffer, sizeof buffer, "%s%s %.2f %%", text.empty() ? "" : ", ", thread.c_str(),
                  100.0 * static_cast<double>(used) / 1e9 / seconds);
    text += buffer;
  }
  return text;
}

// What the program used over the window, its output drained all the while.
IdleWindow cpu_over(GameSession& session, std::chrono::seconds window) {
  const pid_t pid = session.process().pid();
  const long ticks_before = cpu_ticks(pid);
  const auto threads_before = thread_cpu_ns(pid);
  const auto start = SteadyClock::now();
  session.process().pump(std::chrono::duration_cast<std::chrono::milliseconds>(window));
  const double seconds = std::chrono::duration<double>(SteadyClock::now() - start).count();
  const double cpu_seconds = static_cast<double>(cpu_ticks(pid) - ticks_before) /
                             static_cast<double>(sysconf(_SC_CLK_TCK));
  return IdleWindow{100.0 * cpu_seconds / seconds,
                    per_thread_percent(threads_before, thread_cpu_ns(pid), seconds)};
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
  IdleWindow title;
  IdleWindow game_over;
  long game_over_rss_kb = 0;
  long peak_kb = 0;
};

// A whole run: the title, a game left alone until its power runs out, the game-over wait, the
// next intro and title, a second game quit at once.
const char* idle_run(IdleFigures& figures) {
  GameSession session;
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no title screen";
  figures.title = cpu_over(session, kIdleWindow);
  session.key(" ");
  if (!session.wait_until([&] { return in_play(session); }, 5s)) return "no play";
  // Keys typed and no gamepad: the gunner stands still and the cows' beams wear its power down.
  if (!session.wait_until([&] { return shows_game_over(session); }, 180s)) return "no game over";
  figures.game_over = cpu_over(session, kIdleWindow);
  figures.game_over_rss_kb = status_kb(session.process().pid(), "VmRSS");
  session.key(" ");
  if (!session.wait_until([&] { return shows_title(session); }, 20s)) return "no second title";
  session.key(" ");
  if (!session.wait_until([&] { return in_play(session); }, 5s)) return "no second game";
  session.key("e");
  figures.peak_kb = peak_kb_until_exit(session);
  const auto status = session.wait_exit(10s);
  if (!status || status->code != 0) return "the run did not end with exit code 0";
  return nullptr;
}

void BM_IdleTitleAndGameOverWait(benchmark::State& state) {
  IdleFigures figures;
  for (auto _ : state) {
    if (const char* failure = idle_run(figures)) {
      state.SkipWithError(failure);
      return;
    }
  }
  state.counters["title_cpu_percent"] = figures.title.percent;
  state.counters["game_over_cpu_percent"] = figures.game_over.percent;
  state.counters["peak_rss_MB"] = static_cast<double>(figures.peak_kb) / 1024.0;
  std::printf(
      "idle over %lld s: title screen %.2f %% of a core, game-over wait %.2f %% (target < %.0f "
      "%%)\n  title by thread: %s\n  game-over wait by thread: %s\npeak resident memory of the "
      "whole run %.1f MB (target < %.0f MB); resident at the game-over wait %.1f MB\n",
      static_cast<long long>(kIdleWindow.count()), figures.title.percent, figures.game_over.percent,
      kGameOverCpuTargetPercent, figures.title.per_thread.c_str(),
      figures.game_over.per_thread.c_str(), static_cast<double>(figures.peak_kb) / 1024.0,
      kPeakMemoryTargetMb, static_cast<double>(figures.game_over_rss_kb) / 1024.0);
}
BENCHMARK(BM_IdleTitleAndGameOverWait)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
