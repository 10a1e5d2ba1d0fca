#pragma once

#include <cstdint>
#include <memory>

#include "console/clock.h"
#include "console/tone_sink.h"
#include "host/sdl/sdl_session.h"
#include "host/synth/tone_renderer.h"

namespace zorb::host {

// The speaker on the machine's audio device. The device is opened once, in the constructor, and
// runs until close(), rendering silence while nothing sounds: pausing or reopening it stalls for
// seconds on some sound servers. Without a device everything goes on the same, silently.
// Made after the SdlSession and destroyed before it; the sound engine must stop calling
// speaker_change() before this is destroyed.
class AudioOutput final : public ToneSink {
 public:
  AudioOutput(Clock& clock, const SdlSession& session);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The sound engine's thread, under its lock: only queues the change for the callback.
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override;

  // Stops the device; later changes are dropped. Also done by the destructor.
  void close();

  bool playing() const { return device_ != 0; }
  // The device's sample rate, or 0 without a device.
  std::uint32_t sample_rate() const;

 private:
  static void fill(void* self, std::uint8_t* stream, int bytes);

  std::unique_ptr<ToneRenderer> renderer_;
  std::uint32_t device_ = 0;
};

}  // namespace zorb::host
