#include "linux/audio/pulse_playback.h"

#include <algorithm>
#include <string>

namespace zorb::host {

namespace {

constexpr std::uint32_t kBytesPerSample = sizeof(float);
// The most a stream may hold: more than a piece and what is still queued before it.
constexpr std::int64_t kStreamCapacityNs = 8 * kNanosPerSecond;

std::uint32_t bytes_for(std::int64_t ns, std::uint32_t rate) {
  return static_cast<std::uint32_t>(ns * rate / kNanosPerSecond) * kBytesPerSample;
}

}  // namespace

std::unique_ptr<PulsePlayback> PulsePlayback::connect(const PulseApi& api, AheadRenderer& renderer,
                                                      RenderWake& wake, RunLog& log) {
  std::unique_ptr<PulsePlayback> playback(new PulsePlayback(api, renderer, wake, log));
  if (!playback->open()) return nullptr;
  return playback;
}

PulsePlayback::PulsePlayback(const PulseApi& api, AheadRenderer& renderer, RenderWake& wake,
                             RunLog& log)
    : api_(api), renderer_(renderer), wake_(wake), log_(log) {}

PulsePlayback::~PulsePlayback() {
  pa_mainloop_api* loop = mainloop_ != nullptr ? api_.mainloop_get_api(mainloop_) : nullptr;
  if (wake_event_ != nullptr) loop->io_free(wake_event_);
  if (timer_ != nullptr) loop->time_free(timer_);
  close_stream();
  if (context_ != nullptr) {
    api_.context_set_state_callback(context_, nullptr, nullptr);
    api_.context_disconnect(context_);
    api_.context_unref(context_);
  }
  if (mainloop_ != nullptr) api_.mainloop_free(mainloop_);
}

bool PulsePlayback::open() {
  mainloop_ = api_.mainloop_new();
  if (mainloop_ == nullptr) return false;
  pa_mainloop_api* loop = api_.mainloop_get_api(mainloop_);
  context_ = api_.context_new(loop, "Zorbellion");
  if (context_ == nullptr) return false;
  // No server started on our behalf: without one the game plays through SDL's audio.
  if (api_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
    fail("no sound server");
    return false;
  }
  for (pa_context_state_t state; (state = api_.context_get_state(context_)) != PA_CONTEXT_READY;) {
    if (!PA_CONTEXT_IS_GOOD(state) || api_.mainloop_iterate(mainloop_, 1, nullptr) < 0) {
      fail("no sound server");
      return false;
    }
  }
  api_.context_set_state_callback(context_, &PulsePlayback::on_context_state, this);
  wake_event_ = loop->io_new(loop, wake_.fd(), PA_IO_EVENT_INPUT, &PulsePlayback::on_wake, this);
  timer_ = api_.context_rttime_new(context_, PA_USEC_INVALID, &PulsePlayback::on_timer, this);
  log_.line("audio: sound server, " + std::to_string(renderer_.sample_rate()) + " Hz");
  return true;
}

void PulsePlayback::run() {
  play_next();  // what was pushed while the server was found
  api_.mainloop_run(mainloop_, nullptr);
}

void PulsePlayback::play_next() {
  wake_.take();
  if (wake_.closing()) {
    api_.mainloop_quit(mainloop_, 0);
    return;
  }
  // A stream on its way: what comes meanwhile is taken once it is ready.
  if (stream_ != nullptr && !stream_ready_) return;
  if (hold_stream()) return arm_timer(AheadRenderer::kNever);
  const AheadRenderer::Piece piece = renderer_.next();
  if (piece.stop) close_stream();
  if (piece.start) {
    waiting_ = piece;
    open_stream();
  } else {
    write(piece);
  }
  arm_timer(piece.wake_ns);
}

// A stream for one sound. It starts playing with the first sample written to it; one that runs
// dry waits for the next piece instead of running ahead of it, so that nothing written later is
// dropped.
void PulsePlayback::open_stream() {
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, renderer_.sample_rate(), 1};
  stream_ = api_.stream_new(context_, "speaker", &spec, nullptr);
  if (stream_ == nullptr) {
    fail("no playback stream");
    return;
  }
  api_.stream_set_state_callback(stream_, &PulsePlayback::on_stream_state, this);
  pa_buffer_attr attr{};
  attr.maxlength = bytes_for(kStreamCapacityNs, spec.rate);
  // What the stream and the sink between them take ahead of what is heard: half of what the
  // renderer keeps written beyond the sink. The server asks for more only when the stream holds
  // less than this, which it never does before the sound has played and the stream goes.
  attr.tlength = bytes_for(renderer_.settings().stream_latency_ns / 2, spec.rate);
  attr.prebuf = kBytesPerSample;
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  if (api_.stream_connect_playback(stream_, nullptr, &attr, PA_STREAM_ADJUST_LATENCY, nullptr,
                                   nullptr) < 0) {
    fail("no playback stream");
    close_stream();
  }
}

// While the run is held the stream stands where it is, keeping what it has not played, as the
// program's clock does; nothing is rendered meanwhile. True while held.
bool PulsePlayback::hold_stream() {
  const bool held = wake_.held();
  if (stream_ready_ && held != corked_) {
    if (pa_operation* cork = api_.stream_cork(stream_, held ? 1 : 0, nullptr, nullptr)) {
      api_.operation_unref(cork);
    }
    corked_ = held;
  }
  return held;
}

void PulsePlayback::close_stream() {
  if (stream_ == nullptr) return;
  corked_ = false;
  api_.stream_set_state_callback(stream_, nullptr, nullptr);
  api_.stream_disconnect(stream_);
  api_.stream_unref(stream_);
  stream_ = nullptr;
  stream_ready_ = false;
}

void PulsePlayback::write(const AheadRenderer::Piece& piece) {
  if (piece.samples.empty() || !stream_ready_) return;
  // Over what was written from the rewritten sample on: the server mixes the new samples in
  // where the old ones have not been heard yet.
  const auto back = -piece.rewind_samples * static_cast<std::int64_t>(kBytesPerSample);
  api_.stream_write(stream_, piece.samples.data(), piece.samples.size_bytes(), nullptr, back,
                    PA_SEEK_RELATIVE);
}

// The renderer's times are on the program's clock, which leaves out the time the process was
// stopped: the timer is set by the time left, on the library's own clock.
void PulsePlayback::arm_timer(std::int64_t wake_ns) {
  if (wake_ns == AheadRenderer::kNever) {
    api_.context_rttime_restart(context_, timer_, PA_USEC_INVALID);
    return;
  }
  const std::int64_t left_ns = std::max<std::int64_t>(0, wake_ns - renderer_.now_ns());
  api_.context_rttime_restart(context_, timer_,
                              api_.rtclock_now() + static_cast<pa_usec_t>(left_ns / 1000 + 1));
}

void PulsePlayback::fail(const char* what) {
  const int error = context_ != nullptr ? api_.context_errno(context_) : PA_ERR_UNKNOWN;
  log_.line(std::string("audio: ") + what + ": " + api_.strerror(error));
}

void PulsePlayback::on_wake(pa_mainloop_api*, pa_io_event*, int, pa_io_event_flags_t, void* self) {
  static_cast<PulsePlayback*>(self)->play_next();
}

void PulsePlayback::on_timer(pa_mainloop_api*, pa_time_event*, const struct timeval*, void* self) {
  static_cast<PulsePlayback*>(self)->play_next();
}

// The server went away: the game goes on silently.
void PulsePlayback::on_context_state(pa_context* context, void* self) {
  auto* playback = static_cast<PulsePlayback*>(self);
  if (PA_CONTEXT_IS_GOOD(playback->api_.context_get_state(context))) return;
  playback->fail("the sound server went away");
  playback->api_.mainloop_quit(playback->mainloop_, 1);
}

// Ready: the sound it was made for goes in, and whatever came meanwhile after it. Refused: that
// sound is not heard, and the next makes a stream again.
void PulsePlayback::on_stream_state(pa_stream* stream, void* self) {
  auto* playback = static_cast<PulsePlayback*>(self);
  const pa_stream_state_t state = playback->api_.stream_get_state(stream);
  if (state == PA_STREAM_READY) {
    playback->stream_ready_ = true;
    playback->write(playback->waiting_);
    playback->waiting_ = {};
    playback->play_next();
  } else if (!PA_STREAM_IS_GOOD(state)) {
    playback->fail("the sound server refused the stream");
    playback->close_stream();
    playback->renderer_.forget_sound();
  }
}

}  // namespace zorb::host
