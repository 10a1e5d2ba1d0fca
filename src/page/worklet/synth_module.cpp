// The sound worklet's module: the speaker's changes, timed on the audio context's clock, played
// by the same renderer and band-limited square wave as the native audio output. The worklet calls
// it once per render quantum; it needs nothing from its host.
#include <algorithm>
#include <cstdint>

#include "page/page_wire.h"
#include "ports/clock.h"
#include "synth/tone_renderer.h"

namespace {

namespace wire = zorb::web::wire;

// The audio context's time line: the frame about to be rendered, in nanoseconds.
class ContextClock final : public zorb::Clock {
 public:
  std::int64_t now_ns() const override { return now_ns_; }
  void sleep_until(std::int64_t) override {}
  void set(double ms) { now_ns_ = wire::ns_of_ms(ms); }

 private:
  std::int64_t now_ns_ = 0;
};

constexpr std::size_t kMaxFrames = 1024;

}  // namespace

struct Speaker {
  ContextClock clock;
  zorb::host::ToneRenderer renderer;
  float samples[kMaxFrames] = {};

  Speaker(std::uint32_t rate, std::int64_t lead_ns) : renderer(clock, rate, lead_ns) {}
};

// Times are the wire's milliseconds on the audio context's clock.

// `lead_ms`: how long after its time on the context's clock a change sounds, which covers the
// page's send interval and the worklet's own buffering.
extern "C" __attribute__((export_name("speaker_create"))) Speaker* speaker_create(
    std::uint32_t rate, double lead_ms) {
  return new Speaker(rate, wire::ns_of_ms(lead_ms));
}

extern "C" __attribute__((export_name("speaker_change"))) void speaker_change(
    Speaker* speaker, double at_ms, std::uint32_t period_clocks) {
  speaker->renderer.push(wire::ns_of_ms(at_ms), period_clocks);
}

// Silence from `at_ms` on, taking back every change sent for then or later: the speaker was
// stopped.
extern "C" __attribute__((export_name("speaker_silence"))) void speaker_silence(Speaker* speaker,
                                                                                double at_ms) {
  speaker->renderer.silence_from(wire::ns_of_ms(at_ms));
}

// Renders `frames` samples (at most 1024) starting at context time `now_ms`; returns where they
// are.
extern "C" __attribute__((export_name("speaker_render"))) float* speaker_render(Speaker* speaker,
                                                                                double now_ms,
                                                                                int frames) {
  const auto count = std::min(static_cast<std::size_t>(frames), kMaxFrames);
  speaker->clock.set(now_ms);
  speaker->renderer.render(std::span<float>(speaker->samples, count));
  return speaker->samples;
}
