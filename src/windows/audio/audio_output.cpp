#include "windows/audio/audio_output.h"

#include <objbase.h>

#include <utility>

#include "windows/audio/event_playback.h"
#include "windows/audio/wasapi_endpoint.h"

namespace zorb::windows {

namespace {

// The rate the stream is opened at, so that the renderer can be made before the device is found.
constexpr std::uint32_t kRate = 48'000;

}  // namespace

AudioOutput::AudioOutput(const Clock& clock, RunLog& log)
    : AudioOutput(clock, log, &open_default_endpoint) {}

AudioOutput::AudioOutput(const Clock& clock, RunLog& log, OpenEndpoint open)
    : clock_(clock), log_(log), open_(std::move(open)), renderer_(clock, kRate, inbox()) {
  thread_ = std::thread([this] { run(); });
}

AudioOutput::~AudioOutput() {
  wake_.close();
  if (thread_.joinable()) thread_.join();
}

// A device that goes away (unplugged, or the default one changed) gives way to the default
// device of the moment, opened for the next sound.
void AudioOutput::run() {
  const HRESULT com = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
  std::unique_ptr<AudioEndpoint> endpoint = open(false);
  while (endpoint != nullptr && !play(*endpoint)) {
    endpoint.reset();
    log_.line("audio: the device went away");
    WaitForSingleObject(wake_.event(), INFINITE);
    if (wake_.closing()) break;
    endpoint = open(true);
  }
  endpoint.reset();
  if (SUCCEEDED(com)) CoUninitialize();
}

std::unique_ptr<AudioEndpoint> AudioOutput::open(bool again) {
  std::string why;
  std::unique_ptr<AudioEndpoint> endpoint = open_(why);
  if (endpoint == nullptr) {
    log_.line("audio: no device: " + why);
    return nullptr;
  }
  if (!again) {
    log_.line("audio: default device, " + std::to_string(endpoint->sample_rate()) + " Hz, " +
              std::to_string(endpoint->period_frames()) + " samples a period, " +
              std::to_string(endpoint->buffer_frames()) + " at most");
  }
  return endpoint;
}

// Waits for the engine's changes and, while the stream runs, for its periods; true when asked to
// end, false when the device went away.
bool AudioOutput::play(AudioEndpoint& endpoint) {
  EventPlayback playback(endpoint, renderer_, inbox(), clock_);
  // What came while the device was being opened.
  wake_.take();
  if (!playback.on_changes()) return false;
  const HANDLE events[] = {wake_.event(), endpoint.event()};
  for (;;) {
    const DWORD count = playback.running() ? 2 : 1;
    const DWORD woken = WaitForMultipleObjects(count, events, FALSE, INFINITE);
    if (wake_.closing()) return true;
    if (woken == WAIT_OBJECT_0) {
      wake_.take();
      if (!playback.on_changes()) return false;
    } else if (woken == WAIT_OBJECT_0 + 1) {
      if (!playback.on_period()) return false;
    } else {
      return true;
    }
  }
}

}  // namespace zorb::windows
