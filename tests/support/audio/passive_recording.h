#pragma once

#include <pulse/stream.h>
#include <pulse/thread-mainloop.h>

#include <cstdint>
#include <mutex>
#include <string>
#include <vector>

namespace zorb::testing {

// Records a PulseAudio source (a null sink's monitor) as 48 kHz mono samples without keeping the
// sink awake: a sink that nothing plays to is suspended as though nobody listened, and samples
// come again once something plays. Each sample's arrival bounds its time at the sink from above.
class PassiveRecording {
 public:
  static constexpr double kRate = 48'000;

  // `server`: the server's address, as PULSE_SERVER gives it.
  PassiveRecording(const std::string& server, const std::string& source);
  ~PassiveRecording();
  PassiveRecording(const PassiveRecording&) = delete;
  PassiveRecording& operator=(const PassiveRecording&) = delete;

  bool started() const { return started_; }
  std::vector<float> samples() const;
  // The steady-clock time (ns) by which sample `index` had reached the sink.
  std::int64_t time_of_sample_ns(std::size_t index) const;

 private:
  struct Chunk {
    std::size_t end;  // one past its last sample
    std::int64_t arrived_ns;
  };

  bool connect(const std::string& server, const std::string& source);
  static void on_read(pa_stream* stream, std::size_t bytes, void* self);

  pa_threaded_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool started_ = false;
  mutable std::mutex mutex_;
  std::vector<float> samples_;
  std::vector<Chunk> chunks_;
};

}  // namespace zorb::testing
