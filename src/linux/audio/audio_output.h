#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "linux/sdl/sdl_session.h"
#include "ports/clock.h"
#include "ports/tone_sink.h"
#include "synth/tone_renderer.h"

namespace zorb::host {

// The speaker on the machine's audio device. The device is opened once, on a thread of its own
// started by the constructor, since loading SDL and finding and opening a device take longer
// than a person waits for the first picture; it then runs until close(), rendering silence while
// nothing sounds. Pausing it would save nothing (SDL's device thread goes on waking to fill
// silence itself), and a device closed and opened again stalls on a sound server whose sink went
// idle meanwhile (PulseAudio's null sink: one callback, then none for up to two seconds). The
// engine's time line never waits for it: changes made before the device is open are played from
// where the time line stands when it starts, so a tone already over is not heard and one still
// sounding is heard for the rest of its length. Without a device everything goes on the same,
// silently.
// Made after the SdlSession and destroyed before it; the sound engine must stop calling
// speaker_change() before this is destroyed.
class AudioOutput final : public ToneSink {
 public:
  AudioOutput(Clock& clock, SdlSession& session);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // The sound engine, under its lock: only queue the time line for the callback.
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override;
  void silence_from(std::int64_t at_ns) override;

  // Waits until the device is open or known to be missing; true when it plays.
  bool wait_until_open();
  // Stops the device (waiting for the opening first); later changes are dropped. Also done by
  // the destructor.
  void close();

  bool playing() const;
  // The device's sample rate, or 0 without a device.
  std::uint32_t sample_rate() const;
  // How far the sound runs behind the engine's time line, before the sound server's own latency.
  std::int64_t lead_ns() const { return renderer_.lead_ns(); }

 private:
  enum class State { kOpening, kPlaying, kAbsent, kClosed };

  void open_device();
  SDL_AudioDeviceID open_on(const SdlApi& sdl);
  void set_state(State state);
  static void fill(void* self, std::uint8_t* stream, int bytes);

  SdlSession& session_;
  ToneRenderer renderer_;
  mutable std::mutex mutex_;
  std::condition_variable opened_;
  State state_ = State::kOpening;
  const SdlApi* sdl_ = nullptr;
  SDL_AudioDeviceID device_ = 0;
  std::thread opener_;
};

}  // namespace zorb::host
