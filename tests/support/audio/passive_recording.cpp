/*
 * Records a PulseAudio source through the client library's own threaded main loop, without keeping
 * the source awake. The constructor starts the loop and connects under its lock; on_read then runs
 * on the loop's thread, adding samples and noting where each chunk ends and when it came.
 * samples() and time_of_sample_ns() read these under a separate mutex, so they don't need the
 * loop's lock.
 */
#include "support/audio/passive_recording.h"

#include <pulse/context.h>
#include <pulse/error.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "support/audio/steady_time.h"

namespace zorb::testing {

namespace {

constexpr std::uint32_t kFragmentBytes = 96 * sizeof(float);  // 2 ms

}  // namespace

PassiveRecording::PassiveRecording(const std::string& server, const std::string& source) {
  mainloop_ = pa_threaded_mainloop_new();
  if (mainloop_ == nullptr || pa_threaded_mainloop_start(mainloop_) < 0) return;
  pa_threaded_mainloop_lock(mainloop_);
  started_ = connect(server, source);
  pa_threaded_mainloop_unlock(mainloop_);
}

PassiveRecording::~PassiveRecording() {
  if (mainloop_ == nullptr) return;
  pa_threaded_mainloop_lock(mainloop_);
  if (stream_ != nullptr) {
    pa_stream_disconnect(stream_);
    pa_stream_unref(stream_);
  }
  if (context_ != nullptr) {
    pa_context_disconnect(context_);
    pa_context_unref(context_);
  }
  // Stopping waits for the loop's thread to end, so the lock must be released first.
  pa_threaded_mainloop_unlock(mainloop_);
  pa_threaded_mainloop_stop(mainloop_);
  pa_threaded_mainloop_free(mainloop_);
}

// Under the main loop's lock; waits on it until the context and the stream are ready.
bool PassiveRecording::connect(const std::string& server, const std::string& source) {
  context_ = pa_context_new(pa_threaded_mainloop_get_api(mainloop_), "test recording");
  pa_context_set_state_callback(
      context_,
      [](pa_context*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
      },
      mainloop_);
  if (pa_context_connect(context_, server.c_str(), PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    return false;
  }
  // The wait gives up the lock while it sleeps and may wake for other signals, so the state is
  // read again each time; a failed or closed context ends the loop.
  for (pa_context_state_t state; (state = pa_context_get_state(context_)) != PA_CONTEXT_READY;) {
    if (!PA_CONTEXT_IS_GOOD(state)) return false;
    pa_threaded_mainloop_wait(mainloop_);
  }
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, static_cast<std::uint32_t>(kRate), 1};
  stream_ = pa_stream_new(context_, "monitor", &spec, nullptr);
  // Set before connecting, so that the first data finds its callback.
  pa_stream_set_read_callback(stream_, &PassiveRecording::on_read, this);
  pa_stream_set_state_callback(
      stream_,
      [](pa_stream*, void* loop) {
        pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0);
      },
      mainloop_);
  pa_buffer_attr attr{};
  // Asks for the largest buffer the server allows; fragsize is what sets how much data comes at a
  // time.
  attr.maxlength = static_cast<std::uint32_t>(-1);
  attr.fragsize = kFragmentBytes;
  const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_ADJUST_LATENCY |
                                                    PA_STREAM_DONT_INHIBIT_AUTO_SUSPEND);
  if (pa_stream_connect_record(stream_, source.c_str(), &attr, flags) < 0) return false;
  for (pa_stream_state_t state; (state = pa_stream_get_state(stream_)) != PA_STREAM_READY;) {
    if (!PA_STREAM_IS_GOOD(state)) return false;
    pa_threaded_mainloop_wait(mainloop_);
  }
  return true;
}

void PassiveRecording::on_read(pa_stream* stream, std::size_t, void* self) {
  auto* recording = static_cast<PassiveRecording*>(self);
  const void* data = nullptr;
  std::size_t bytes = 0;
  while (pa_stream_readable_size(stream) > 0 && pa_stream_peek(stream, &data, &bytes) == 0) {
    // An empty buffer has nothing to drop, so the loop leaves before pa_stream_drop.
    if (bytes == 0) break;
    const std::int64_t arrived = steady_ns();
    {
      std::lock_guard lock(recording->mutex_);
      const std::size_t count = bytes / sizeof(float);
      const std::size_t first = recording->samples_.size();
      recording->samples_.resize(first + count);
      // Null data with a length is a hole in the stream: the zeros from resize stand in for it, so
      // later samples keep their index.
      if (data != nullptr) {
        std::memcpy(recording->samples_.data() + first, data, count * sizeof(float));
      }
      recording->chunks_.push_back(Chunk{first + count, arrived});
    }
    pa_stream_drop(stream);
  }
}

std::vector<float> PassiveRecording::samples() const {
  std::lock_guard lock(mutex_);
  return samples_;
}

std::int64_t PassiveRecording::time_of_sample_ns(std::size_t index) const {
  std::lock_guard lock(mutex_);
  // With chunks ending at 96 and 192, sample 96 falls in the second and is put 96 samples, or 2
  // ms, before that chunk's arrival. Timing by chunk keeps a stretch without data from shifting
  // later samples.
  const auto chunk = std::upper_bound(chunks_.begin(), chunks_.end(), index,
                                      [](std::size_t i, const Chunk& c) { return i < c.end; });
  if (chunk == chunks_.end()) return INT64_MAX;
  const auto after = static_cast<double>(chunk->end - index) / kRate * 1e9;
  return chunk->arrived_ns - static_cast<std::int64_t>(after);
}

}  // namespace zorb::testing
