#pragma once

#include <sys/types.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace zorb::testing {

// Records a PulseAudio source (a null sink's monitor) with parec, as 48 kHz mono samples, and
// notes when each chunk arrived, so that a sample can be put on the steady clock.
class MonitorRecording {
 public:
  static constexpr double kRate = 48'000;

  MonitorRecording(const std::vector<std::string>& client_env, const std::string& source);
  ~MonitorRecording();  // stops parec
  MonitorRecording(const MonitorRecording&) = delete;
  MonitorRecording& operator=(const MonitorRecording&) = delete;

  // A null sink that nothing played to yet renders in long blocks and takes on a low latency
  // only when one ends: waits until samples come (false after `timeout`), so that a stream
  // started afterwards plays at once.
  bool wait_until_flowing(std::chrono::milliseconds timeout);
  std::vector<float> samples() const;
  // The steady-clock time (ns) at which sample `index` reached the sink: the chunk that came in
  // soonest after its samples bounds every sample's time from above.
  std::int64_t time_of_sample_ns(std::size_t index) const;
  bool started() const { return pid_ > 0; }

 private:
  void read_all();

  pid_t pid_ = -1;
  int read_fd_ = -1;
  std::thread reader_;
  mutable std::mutex mutex_;
  std::condition_variable arrived_;
  std::vector<float> samples_;
  std::int64_t offset_ns_ = INT64_MAX;  // arrival less the samples' own time, at its least
};

}  // namespace zorb::testing
