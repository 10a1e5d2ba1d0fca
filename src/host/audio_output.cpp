#include "host/audio_output.h"

#include <SDL.h>

#include <span>

#include "host/signals.h"

namespace zorb::host {

namespace {

// SDL converts from this rate if the device wants another, so the renderer's rate is fixed
// before the device is found.
constexpr std::uint32_t kRate = 48'000;

}  // namespace

AudioOutput::AudioOutput(Clock& clock, const SdlSession& session) : renderer_(clock, kRate) {
  opener_ = std::thread([this, up = session.audio()] { open_device(up); });
}

AudioOutput::~AudioOutput() {
  close();
}

void AudioOutput::open_device(bool audio_subsystem_possible) {
  block_async_signals();
  audio_subsystem_up_ = audio_subsystem_possible && SDL_InitSubSystem(SDL_INIT_AUDIO) == 0;
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferSamples;
  wanted.callback = &AudioOutput::fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device =
      audio_subsystem_up_
          ? SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE)
          : 0;
  if (device == 0) {
    // Nothing to play on: the subsystem's device watching (a thread that wakes ten times a
    // second with some drivers) would only cost wake-ups.
    if (audio_subsystem_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
    audio_subsystem_up_ = false;
    set_state(State::kAbsent);
    return;
  }
  renderer_.set_device_buffer(got.samples);
  {
    std::lock_guard lock(mutex_);
    device_ = device;
  }
  // Opened devices start paused; the callback runs from here until close().
  SDL_PauseAudioDevice(device, 0);
  set_state(State::kPlaying);
}

void AudioOutput::set_state(State state) {
  {
    std::lock_guard lock(mutex_);
    state_ = state;
  }
  opened_.notify_all();
}

void AudioOutput::speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) {
  renderer_.push(at_ns, period_clocks);
}

void AudioOutput::silence_from(std::int64_t at_ns) {
  renderer_.silence_from(at_ns);
}

bool AudioOutput::wait_until_open() {
  std::unique_lock lock(mutex_);
  opened_.wait(lock, [this] { return state_ != State::kOpening; });
  return state_ == State::kPlaying;
}

void AudioOutput::close() {
  if (opener_.joinable()) opener_.join();
  std::lock_guard lock(mutex_);
  if (device_ != 0) SDL_CloseAudioDevice(device_);  // waits for a running callback to finish
  if (audio_subsystem_up_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
  device_ = 0;
  audio_subsystem_up_ = false;
  state_ = State::kClosed;
}

bool AudioOutput::playing() const {
  std::lock_guard lock(mutex_);
  return state_ == State::kPlaying;
}

std::uint32_t AudioOutput::sample_rate() const {
  return playing() ? renderer_.sample_rate() : 0;
}

void AudioOutput::fill(void* self, std::uint8_t* stream, int bytes) {
  auto* samples = reinterpret_cast<float*>(stream);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
  static_cast<AudioOutput*>(self)->renderer_.render(std::span<float>(samples, count));
}

}  // namespace zorb::host
