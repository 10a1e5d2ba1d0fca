#include "host/audio/audio_output.h"

#include <SDL.h>

#include <span>
#include <string>

namespace zorb::host {

namespace {

constexpr int kWantedRate = 48'000;
constexpr Uint16 kWantedBufferSamples = 512;
// Changes are played this many device buffers after the engine made them, so that a change
// made just before a callback still reaches it in time.
constexpr std::int64_t kLatencyBuffers = 3;

}  // namespace

AudioOutput::AudioOutput(Clock& clock, const SdlSession& session) {
  if (!session.audio()) return;
  SDL_AudioSpec wanted{};
  wanted.freq = kWantedRate;
  wanted.format = AUDIO_F32SYS;  // SDL converts for devices that want another format
  wanted.channels = 1;
  wanted.samples = kWantedBufferSamples;
  wanted.callback = &AudioOutput::fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(
      nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    session.log().line(std::string("audio: no device: ") + SDL_GetError());
    return;
  }
  session.log().line("audio: default device, " + std::to_string(got.freq) + " Hz, " +
                     std::to_string(got.samples) + " samples a buffer");
  const std::int64_t latency_ns = kLatencyBuffers * got.samples * kNanosPerSecond / got.freq;
  renderer_ =
      std::make_unique<ToneRenderer>(clock, static_cast<std::uint32_t>(got.freq), latency_ns);
  device_ = device;
  // Opened devices start paused; the callback runs from here until close().
  SDL_PauseAudioDevice(device_, 0);
}

AudioOutput::~AudioOutput() {
  close();
}

void AudioOutput::speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) {
  if (renderer_) renderer_->push(at_ns, period_clocks);
}

void AudioOutput::close() {
  if (device_ == 0) return;
  SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
  device_ = 0;
}

std::uint32_t AudioOutput::sample_rate() const {
  return renderer_ ? renderer_->sample_rate() : 0;
}

void AudioOutput::fill(void* self, std::uint8_t* stream, int bytes) {
  auto* samples = reinterpret_cast<float*>(stream);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
  static_cast<AudioOutput*>(self)->renderer_->render(std::span<float>(samples, count));
}

}  // namespace zorb::host
