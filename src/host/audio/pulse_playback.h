#pragma once

#include <cstdint>
#include <memory>

#include "host/audio/render_wake.h"
#include "host/pulse/pulse_api.h"
#include "host/synth/ahead_renderer.h"
#include "host/system/run_log.h"

namespace zorb::host {

// The speaker on a sound server's playback stream (PulseAudio's protocol, which PipeWire's server
// speaks too), on the calling thread's own main loop. The renderer writes each sound ahead in one
// piece; the stream is corked, costing the server nothing, from the end of a sound to the next,
// and the loop sleeps until a change is pushed or a piece has played.
class PulsePlayback {
 public:
  // Connects to the user's server and opens the stream, corked; nullptr when there is no server
  // or it refuses. Writes what it found to the log.
  static std::unique_ptr<PulsePlayback> connect(const PulseApi& api, AheadRenderer& renderer,
                                                RenderWake& wake, RunLog& log);
  ~PulsePlayback();
  PulsePlayback(const PulsePlayback&) = delete;
  PulsePlayback& operator=(const PulsePlayback&) = delete;

  // Plays until the wake is closed or the server goes away.
  void run();

 private:
  PulsePlayback(const PulseApi& api, AheadRenderer& renderer, RenderWake& wake, RunLog& log);
  bool open();
  bool iterate_until_ready();
  void play_next();
  void write(const AheadRenderer::Piece& piece);
  void cork(bool corked);
  void arm_timer(std::int64_t wake_ns);
  void fail(const char* what);

  static void on_wake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self);
  static void on_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
  static void on_state(pa_stream* stream, void* self);
  static void on_underflow(pa_stream* stream, void* self);

  const PulseApi& api_;
  AheadRenderer& renderer_;
  RenderWake& wake_;
  RunLog& log_;
  pa_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  pa_io_event* wake_event_ = nullptr;
  pa_time_event* timer_ = nullptr;
};

}  // namespace zorb::host
