#pragma once

#include <cstdint>
#include <memory>

#include "linux/audio/render_wake.h"
#include "linux/pulse/pulse_api.h"
#include "linux/system/run_log.h"
#include "synth/ahead_renderer.h"

namespace zorb::host {

// The speaker on a sound server (PulseAudio's protocol, which PipeWire's server speaks too), on
// the calling thread's own main loop. The renderer writes each sound ahead in one piece to a
// playback stream made for it, which goes once the sound has played: between sounds the game has
// no stream on the server, which costs neither the server nor the game anything, and the loop
// sleeps until a change is pushed or a piece has played.
class PulsePlayback {
 public:
  // Connects to the user's server; nullptr when there is none or it refuses. Writes what it found
  // to the log.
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
  void play_next();
  void open_stream();
  void close_stream();
  void write(const AheadRenderer::Piece& piece);
  bool hold_stream();
  void arm_timer(std::int64_t wake_ns);
  void fail(const char* what);

  static void on_wake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self);
  static void on_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self);
  static void on_context_state(pa_context* context, void* self);
  static void on_stream_state(pa_stream* stream, void* self);

  const PulseApi& api_;
  AheadRenderer& renderer_;
  RenderWake& wake_;
  RunLog& log_;
  pa_mainloop* mainloop_ = nullptr;
  pa_context* context_ = nullptr;
  pa_stream* stream_ = nullptr;
  bool stream_ready_ = false;
  bool corked_ = false;           // the stream stands while the run is held
  AheadRenderer::Piece waiting_;  // written once the stream made for it is ready
  pa_io_event* wake_event_ = nullptr;
  pa_time_event* timer_ = nullptr;
};

}  // namespace zorb::host
