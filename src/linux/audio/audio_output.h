#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <thread>

#include "linux/audio/render_wake.h"
#include "linux/pulse/pulse_api.h"
#include "linux/sdl/sdl_session.h"
#include "ports/clock.h"
#include "synth/ahead_renderer.h"
#include "synth/inbox_tone_sink.h"
#include "synth/tone_inbox.h"
#include "synth/tone_renderer.h"

namespace zorb::host {

// The speaker on the machine's sound output, found and run by a thread of its own started by the
// constructor, since loading the libraries and opening a stream take longer than a person waits
// for the first picture. Silence costs nothing: nothing plays and nothing wakes while no sound is
// queued.
//
// With a sound server (PulseAudio, or PipeWire's server that speaks its protocol) each sound is
// written ahead whole to a stream that is corked from the end of one sound to the next
// (PulsePlayback). Without one, or when SDL_AUDIODRIVER names one of SDL's drivers, SDL's audio
// device plays it, opened for a sound and closed once the sound has been over for a while.
//
// The engine's time line never waits for the output: changes made before it is open are played
// from where the time line stands when it starts, so a tone already over is not heard and one
// still sounding is heard for the rest of its length. Without any output everything goes on the
// same, silently. Made after the SdlSession and destroyed before it; the sound engine must stop
// calling speaker_change() before this is destroyed.
class AudioOutput final : public InboxToneSink {
 public:
  enum class Route { kNone, kSoundServer, kSdlDevice };

  AudioOutput(Clock& clock, SdlSession& session);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

  // Holds the output where it stands, keeping what it has not played, while the run is held
  // (its clock stands still too), or lets it go on. Any thread.
  void hold(bool held) { wake_.hold(held); }

  // Waits until the output is found or known to be missing; true when it plays.
  bool wait_until_open();
  // Stops the output (waiting for the search first); later changes are dropped. Also done by
  // the destructor.
  void close();

  bool playing() const;
  Route route() const;
  // The output's sample rate, or 0 without one.
  std::uint32_t sample_rate() const;

 private:
  void wake_renderer() noexcept override { wake_.notify(); }
  void run();
  bool play_on_sound_server();
  void play_on_sdl_device(const SdlApi& sdl);
  SDL_AudioDeviceID open_device(const SdlApi& sdl);
  void wait_until_quiet(const SdlApi& sdl, SDL_AudioDeviceID device);
  void wait_for_sound();
  void set_route(Route route);
  static void fill(void* self, std::uint8_t* stream, int bytes);

  Clock& clock_;
  SdlSession& session_;
  std::unique_ptr<const PulseApi> pulse_;  // loaded by the thread, kept for the whole run
  RenderWake wake_;
  AheadRenderer ahead_;
  ToneRenderer renderer_;
  mutable std::mutex mutex_;
  std::condition_variable found_;
  bool searching_ = true;
  Route route_ = Route::kNone;
  std::thread thread_;
};

}  // namespace zorb::host
