#pragma once

#include <sys/types.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

// What each thread of a running program did over a stretch of time: how often it was woken and
// how much processor time it took, from /proc. A wake-up is a voluntary context switch: the
// thread slept and was woken. The audio device's threads (SDL's and the sound server library's)
// are counted apart from the program's own.
namespace zorb::bench {

// One thread's totals so far: time on a CPU and voluntary context switches.
struct ThreadTotals {
  std::string name;
  long long cpu_ns = 0;
  long long wake_ups = 0;
};

inline long long status_field(const std::filesystem::path& status, const std::string& name) {
  std::ifstream file(status);
  for (std::string line; std::getline(file, line);) {
    if (line.rfind(name + ":", 0) == 0) return std::atoll(line.c_str() + name.size() + 1);
  }
  return 0;
}

// Every live thread of the process, by thread id.
inline std::map<pid_t, ThreadTotals> thread_totals(pid_t pid) {
  std::map<pid_t, ThreadTotals> threads;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream comm(task.path() / "comm");
    std::ifstream schedstat(task.path() / "schedstat");
    ThreadTotals totals;
    if (!std::getline(comm, totals.name) || !(schedstat >> totals.cpu_ns)) continue;
    totals.wake_ups = status_field(task.path() / "status", "voluntary_ctxt_switches");
    threads[static_cast<pid_t>(std::atol(task.path().filename().c_str()))] = totals;
  }
  return threads;
}

inline bool is_audio_device_thread(const std::string& name) {
  return name.rfind("SDL", 0) == 0 || name.rfind("Pulse", 0) == 0;
}

// Wake-ups a second and CPU over a stretch, by thread name (threads of one name added up), the
// program's own threads apart from the audio device's, and the main thread's alone.
struct Activity {
  double seconds = 0;
  std::map<std::string, double> program_wake_ups;
  std::map<std::string, double> device_wake_ups;
  double main_thread_wake_ups = 0;
  double cpu_percent = 0;
  double device_cpu_percent = 0;  // of cpu_percent, the audio device's threads
  double server_wake_ups = 0;     // a second, the sound server's on the program's behalf
  double server_cpu_percent = 0;

  static double sum(const std::map<std::string, double>& rates) {
    double total = 0;
    for (const auto& [name, rate] : rates) total += rate;
    return total;
  }
  double program_total() const { return sum(program_wake_ups); }
  double device_total() const { return sum(device_wake_ups); }
  double all_total() const { return program_total() + device_total() + server_wake_ups; }
};

// A process's wake-ups and CPU time, all its threads together.
struct ProcessTotals {
  long long wake_ups = 0;
  long long cpu_ns = 0;
};

inline ProcessTotals process_totals(pid_t pid) {
  ProcessTotals sum;
  for (const auto& [tid, totals] : thread_totals(pid)) {
    sum.wake_ups += totals.wake_ups;
    sum.cpu_ns += totals.cpu_ns;
  }
  return sum;
}

inline Activity difference(pid_t pid, const std::map<pid_t, ThreadTotals>& before,
                           const std::map<pid_t, ThreadTotals>& after, double seconds) {
  Activity activity;
  activity.seconds = seconds;
  long long cpu_ns = 0;
  long long device_cpu_ns = 0;
  for (const auto& [tid, totals] : after) {
    const auto earlier = before.find(tid);
    const ThreadTotals start = earlier == before.end() ? ThreadTotals{} : earlier->second;
    const double rate = static_cast<double>(totals.wake_ups - start.wake_ups) / seconds;
    const bool device = is_audio_device_thread(totals.name);
    auto& rates = device ? activity.device_wake_ups : activity.program_wake_ups;
    rates[totals.name] += rate;
    if (tid == pid) activity.main_thread_wake_ups = rate;
    cpu_ns += totals.cpu_ns - start.cpu_ns;
    if (device) device_cpu_ns += totals.cpu_ns - start.cpu_ns;
  }
  const auto percent = [seconds](long long ns) {
    return 100.0 * static_cast<double>(ns) / 1e9 / seconds;
  };
  activity.cpu_percent = percent(cpu_ns);
  activity.device_cpu_percent = percent(device_cpu_ns);
  return activity;
}

inline std::string rates_text(const std::map<std::string, double>& rates) {
  std::string text;
  char buffer[96];
  for (const auto& [name, rate] : rates) {
    std::snprintf(buffer, sizeof buffer, "%s%s %.1f", text.empty() ? "" : ", ", name.c_str(), rate);
    text += buffer;
  }
  return text;
}

}  // namespace zorb::bench
