#include "host/audio/pulse_playback.h"

#include <string>

namespace zorb::host {

namespace {

constexpr std::uint32_t kBytesPerSample = sizeof(float);
// The most the stream may hold: more than a piece and what is still queued before it.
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
  if (stream_ != nullptr) {
    api_.stream_set_state_callback(stream_, nullptr, nullptr);
    api_.stream_disconnect(stream_);
    api_.stream_unref(stream_);
  }
  if (context_ != nullptr) {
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
  if (api_.context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      !iterate_until_ready()) {
    fail("no sound server");
    return false;
  }
  const pa_sample_spec spec{PA_SAMPLE_FLOAT32NE, renderer_.sample_rate(), 1};
  stream_ = api_.stream_new(context_, "speaker", &spec, nullptr);
  if (stream_ == nullptr) return false;
  pa_buffer_attr attr{};
  attr.maxlength = bytes_for(kStreamCapacityNs, spec.rate);
  // How much the stream and the sink between them hold ahead of what is heard. The sound is
  // written far ahead anyway; a deep sink buffer lets the server's device wake seldom while a
  // sound plays, and the server mixes a sound that starts or is written again in at once.
  attr.tlength = bytes_for(renderer_.settings().stream_latency_ns, spec.rate);
  // One sample starts it: a stream that runs dry waits for the next piece instead of running
  // ahead of it, so that nothing written later is dropped.
  attr.prebuf = kBytesPerSample;
  attr.minreq = static_cast<std::uint32_t>(-1);
  attr.fragsize = static_cast<std::uint32_t>(-1);
  const auto flags =
      static_cast<pa_stream_flags_t>(PA_STREAM_START_CORKED | PA_STREAM_ADJUST_LATENCY);
  if (api_.stream_connect_playback(stream_, nullptr, &attr, flags, nullptr, nullptr) < 0 ||
      !iterate_until_ready()) {
    fail("no playback stream");
    return false;
  }
  api_.stream_set_state_callback(stream_, &PulsePlayback::on_state, this);
  api_.stream_set_underflow_callback(stream_, &PulsePlayback::on_underflow, this);
  wake_event_ = loop->io_new(loop, wake_.fd(), PA_IO_EVENT_INPUT, &PulsePlayback::on_wake, this);
  timer_ = api_.context_rttime_new(context_, PA_USEC_INVALID, &PulsePlayback::on_timer, this);
  const pa_buffer_attr* got = api_.stream_get_buffer_attr(stream_);
  log_.line("audio: sound server, " + std::to_string(spec.rate) + " Hz, " +
            std::to_string(got->tlength / kBytesPerSample) +
            " samples ahead at most before the sink");
  return true;
}

// Runs the loop until the context, and the stream once there is one, are ready or have failed.
bool PulsePlayback::iterate_until_ready() {
  for (;;) {
    const pa_context_state_t context = api_.context_get_state(context_);
    if (!PA_CONTEXT_IS_GOOD(context)) return false;
    if (context == PA_CONTEXT_READY) {
      if (stream_ == nullptr) return true;
      const pa_stream_state_t stream = api_.stream_get_state(stream_);
      if (!PA_STREAM_IS_GOOD(stream)) return false;
      if (stream == PA_STREAM_READY) return true;
    }
    if (api_.mainloop_iterate(mainloop_, 1, nullptr) < 0) return false;
  }
}

void PulsePlayback::run() {
  play_next();  // what was pushed while the stream opened
  api_.mainloop_run(mainloop_, nullptr);
}

void PulsePlayback::play_next() {
  wake_.take();
  if (wake_.closing()) {
    api_.mainloop_quit(mainloop_, 0);
    return;
  }
  const AheadRenderer::Piece piece = renderer_.next();
  if (piece.stop) {
    cork(true);
    api_.operation_unref(api_.stream_flush(stream_, nullptr, nullptr));
  }
  write(piece);
  if (piece.start) cork(false);
  arm_timer(piece.wake_ns);
}

void PulsePlayback::write(const AheadRenderer::Piece& piece) {
  if (piece.samples.empty()) return;
  // Over what was written from the rewritten sample on: the server mixes the new samples in
  // where the old ones have not been heard yet.
  const auto back = -piece.rewind_samples * static_cast<std::int64_t>(kBytesPerSample);
  api_.stream_write(stream_, piece.samples.data(), piece.samples.size_bytes(), nullptr, back,
                    PA_SEEK_RELATIVE);
}

void PulsePlayback::cork(bool corked) {
  api_.operation_unref(api_.stream_cork(stream_, corked ? 1 : 0, nullptr, nullptr));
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

// The server went away or dropped the stream: the game goes on silently.
void PulsePlayback::on_state(pa_stream* stream, void* self) {
  auto* playback = static_cast<PulsePlayback*>(self);
  if (PA_STREAM_IS_GOOD(playback->api_.stream_get_state(stream))) return;
  playback->fail("the sound server ended the stream");
  playback->api_.mainloop_quit(playback->mainloop_, 1);
}

void PulsePlayback::on_underflow(pa_stream*, void* self) {
  static_cast<PulsePlayback*>(self)->log_.line("audio: the stream ran dry");
}

}  // namespace zorb::host
