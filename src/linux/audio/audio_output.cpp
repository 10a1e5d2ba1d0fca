#include "linux/audio/audio_output.h"

#include <span>
#include <string>

#include "linux/system/termination.h"
#include "linux/system/thread_name.h"

namespace zorb::host {

namespace {

// SDL converts from this rate if the device wants another, so the renderer's rate is fixed
// before the device is found.
constexpr std::uint32_t kRate = 48'000;

}  // namespace

AudioOutput::AudioOutput(Clock& clock, SdlSession& session)
    : session_(session), renderer_(clock, kRate) {
  opener_ = std::thread([this] { open_device(); });
}

AudioOutput::~AudioOutput() {
  close();
}

void AudioOutput::open_device() {
  block_async_signals();
  name_this_thread("zorb-audio");
  const SdlApi* sdl = session_.audio();
  const SDL_AudioDeviceID device = sdl != nullptr ? open_on(*sdl) : 0;
  if (device == 0) {
    // Nothing to play on: the subsystem's device watching (a thread that wakes ten times a
    // second with some drivers) would only cost wake-ups.
    session_.end_audio();
    set_state(State::kAbsent);
  } else {
    {
      std::lock_guard lock(mutex_);
      sdl_ = sdl;
      device_ = device;
    }
    // Opened devices start paused; the callback runs from here until close().
    sdl->pause_audio_device(device, 0);
    set_state(State::kPlaying);
  }
  session_.end_of_thread();
}

SDL_AudioDeviceID AudioOutput::open_on(const SdlApi& sdl) {
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferSamples;
  wanted.callback = &AudioOutput::fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  const SDL_AudioDeviceID device =
      sdl.open_audio_device(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  if (device == 0) {
    session_.log().line(std::string("audio: no device: ") + sdl.get_error());
    return 0;
  }
  session_.log().line("audio: default device, " + std::to_string(got.freq) + " Hz, " +
                      std::to_string(got.samples) + " samples a buffer");
  renderer_.prepare_for_device(got.samples);
  return device;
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
  if (state_ == State::kClosed) return;
  if (device_ != 0) sdl_->close_audio_device(device_);  // waits for a running callback to end
  device_ = 0;
  session_.end_audio();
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
