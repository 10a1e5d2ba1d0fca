#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>

#include "ports/clock.h"
#include "synth/inbox_tone_sink.h"
#include "synth/tone_renderer.h"
#include "windows/audio/audio_endpoint.h"
#include "windows/audio/render_wake.h"
#include "windows/system/run_log.h"

namespace zorb::windows {

// The speaker on the machine's default sound device, played by a thread of its own that the
// constructor starts, so that finding the device never holds up the first picture. Silence costs
// nothing: the device's stream is stopped, and the thread sleeps, while nothing sounds.
//
// The engine's time line never waits for the device: changes made before it is open are played
// from where the time line stands when it starts. Without a device, or once it has gone away and
// the default device cannot be opened again, the game goes on the same, silently. The sound
// engine must stop calling speaker_change() before this is destroyed.
class AudioOutput final : public host::InboxToneSink {
 public:
  // Opens the device on the playing thread; nullptr, with what failed, when there is none.
  using OpenEndpoint = std::function<std::unique_ptr<AudioEndpoint>(std::string& why)>;

  AudioOutput(const Clock& clock, RunLog& log);
  AudioOutput(const Clock& clock, RunLog& log, OpenEndpoint open);
  ~AudioOutput() override;
  AudioOutput(const AudioOutput&) = delete;
  AudioOutput& operator=(const AudioOutput&) = delete;

 private:
  void wake_renderer() noexcept override { wake_.notify(); }
  void run();
  bool play(AudioEndpoint& endpoint);
  std::unique_ptr<AudioEndpoint> open(bool again);

  const Clock& clock_;
  RunLog& log_;
  OpenEndpoint open_;
  RenderWake wake_;
  host::ToneRenderer renderer_;
  std::thread thread_;
};

}  // namespace zorb::windows
