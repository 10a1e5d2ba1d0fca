#include "linux/audio/audio_output.h"

#include <span>
#include <string>

#include "linux/audio/pulse_playback.h"
#include "linux/system/termination.h"
#include "linux/system/thread_name.h"

namespace zorb::host {

namespace {

// SDL converts from this rate if the device wants another, so the rate is fixed before the
// output is found.
constexpr std::uint32_t kRate = 48'000;
// SDL's device thread wakes for every buffer while the device is open, sound or silence (and a
// sound server behind it some thousand times a second), and pausing it saves none of that: the
// device is closed once the sound has been over this long, and opened again for the next one.
// Opening takes a few milliseconds, so it stays open across the short silences between the
// sounds of play.
constexpr std::int64_t kDeviceQuietCloseNs = 500 * kNanosPerMilli;
constexpr std::int64_t kDeviceQuietLookNs = 250 * kNanosPerMilli;

}  // namespace

AudioOutput::AudioOutput(Clock& clock, SdlSession& session)
    : clock_(clock),
      session_(session),
      ahead_(clock, kRate, inbox()),
      renderer_(clock, kRate, inbox()) {
  thread_ = std::thread([this] { run(); });
}

AudioOutput::~AudioOutput() {
  close();
}

void AudioOutput::run() {
  block_async_signals();
  name_this_thread("zorb-audio");
  session_.wait_until_loading_allowed();
  if (wake_.closing()) return;
  if (SdlSession::audio_driver_chosen() || !play_on_sound_server()) {
    const SdlApi* sdl = session_.audio();
    if (sdl != nullptr) {
      play_on_sdl_device(*sdl);
    } else {
      set_route(Route::kNone);
    }
    // Without a device the subsystem's device watching (a thread that wakes ten times a second
    // with some drivers) would only cost wake-ups.
    session_.end_audio();
    session_.end_of_thread();
  }
}

bool AudioOutput::play_on_sound_server() {
  pulse_ = load_pulse_api();
  if (pulse_ == nullptr) {
    session_.log().line("audio: no sound server library");
    return false;
  }
  ahead_.prepare();
  std::unique_ptr<PulsePlayback> playback =
      PulsePlayback::connect(*pulse_, ahead_, wake_, session_.log());
  if (playback == nullptr) return false;
  set_route(Route::kSoundServer);
  playback->run();
  return true;
}

// The device is open while something sounds and for a while after; closed, the thread sleeps
// until a change comes.
void AudioOutput::play_on_sdl_device(const SdlApi& sdl) {
  while (!wake_.closing()) {
    const SDL_AudioDeviceID device = open_device(sdl);
    if (device == 0) {
      set_route(Route::kNone);
      return;
    }
    // Opened devices start paused; the callback runs from here until the device is closed.
    sdl.pause_audio_device(device, 0);
    if (route() != Route::kSdlDevice) set_route(Route::kSdlDevice);
    wait_until_quiet(sdl, device);
    {
      const auto hold = session_.hold_subsystems();
      sdl.close_audio_device(device);  // waits for a running callback to end
    }
    wait_for_sound();
  }
}

SDL_AudioDeviceID AudioOutput::open_device(const SdlApi& sdl) {
  SDL_AudioSpec wanted{};
  wanted.freq = static_cast<int>(kRate);
  wanted.format = AUDIO_F32SYS;
  wanted.channels = 1;
  wanted.samples = kAudioBufferSamples;
  wanted.callback = &AudioOutput::fill;
  wanted.userdata = this;
  SDL_AudioSpec got{};
  SDL_AudioDeviceID device = 0;
  {
    const auto hold = session_.hold_subsystems();
    device = sdl.open_audio_device(nullptr, 0, &wanted, &got, SDL_AUDIO_ALLOW_SAMPLES_CHANGE);
  }
  if (device == 0) {
    session_.log().line(std::string("audio: no device: ") + sdl.get_error());
    return 0;
  }
  if (route() != Route::kSdlDevice) {
    session_.log().line("audio: default device, " + std::to_string(got.freq) + " Hz, " +
                        std::to_string(got.samples) + " samples a buffer");
  }
  renderer_.prepare_for_device(got.samples);
  return device;
}

// Not before the gamepads' subsystem has started, so that no start meets a device opened again.
// While the run is held the device is paused, its callback not called.
void AudioOutput::wait_until_quiet(const SdlApi& sdl, SDL_AudioDeviceID device) {
  bool paused = false;
  while (!wake_.closing()) {
    if (wake_.held() != paused) {
      paused = !paused;
      sdl.pause_audio_device(device, paused ? 1 : 0);
    }
    wake_.wait_ns(paused ? -1 : kDeviceQuietLookNs);
    if (!paused && clock_.now_ns() - renderer_.quiet_since_ns() >= kDeviceQuietCloseNs &&
        session_.gamepads_asked_for()) {
      return;
    }
  }
}

// With the device closed this thread is the inbox's one reader.
void AudioOutput::wait_for_sound() {
  for (;;) {
    wake_.take();
    if (wake_.closing() || !inbox().empty()) return;
    wake_.wait_ns(-1);
  }
}

void AudioOutput::set_route(Route route) {
  {
    std::lock_guard lock(mutex_);
    route_ = route;
    searching_ = false;
  }
  found_.notify_all();
}

bool AudioOutput::wait_until_open() {
  std::unique_lock lock(mutex_);
  found_.wait(lock, [this] { return !searching_; });
  return route_ != Route::kNone;
}

void AudioOutput::close() {
  wake_.close();
  // A run that ends before its first picture never let the thread load anything.
  session_.allow_loading();
  if (thread_.joinable()) thread_.join();
  std::lock_guard lock(mutex_);
  route_ = Route::kNone;
  searching_ = false;
}

bool AudioOutput::playing() const {
  return route() != Route::kNone;
}

AudioOutput::Route AudioOutput::route() const {
  std::lock_guard lock(mutex_);
  return route_;
}

std::uint32_t AudioOutput::sample_rate() const {
  return playing() ? kRate : 0;
}

void AudioOutput::fill(void* self, std::uint8_t* stream, int bytes) {
  auto* samples = reinterpret_cast<float*>(stream);
  const auto count = static_cast<std::size_t>(bytes) / sizeof(float);
  static_cast<AudioOutput*>(self)->renderer_.render(std::span<float>(samples, count));
}

}  // namespace zorb::host
