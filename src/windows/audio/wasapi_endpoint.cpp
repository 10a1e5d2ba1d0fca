/*
 * Opens a render stream on the default device in three stages: activating the client, initialising
 * it and measuring its buffer. Each stage returns an empty text on success, so the first failure's
 * text travels unchanged to the caller. The streaming calls use the COM pointers without checking
 * them and need open() to have succeeded, which is why open_default_endpoint hands out an endpoint
 * only then. A filling round asks queued(), takes room() for some frames, writes the samples and
 * ends with commit().
 */
#include "windows/audio/wasapi_endpoint.h"

#include <audioclient.h>
#include <mmdeviceapi.h>
#include <wrl/client.h>

#include <algorithm>
#include <cstdio>

namespace zorb::windows {

namespace {

using Microsoft::WRL::ComPtr;

constexpr std::uint32_t kRate = 48'000;
// REFERENCE_TIME counts 100 ns. Asking for no buffer gives the engine's smallest.
constexpr REFERENCE_TIME kUnitsPerSecond = 10'000'000;
constexpr REFERENCE_TIME kSmallestBuffer = 0;

std::string failed(const char* what, HRESULT result) {
  char code[16];
  // E_FAIL, for example, ends the text with "(0x80004005)"; the cast keeps the signed HRESULT in
  // step with %lx.
  std::snprintf(code, sizeof code, "0x%08lx", static_cast<unsigned long>(result));
  return std::string(what) + " (" + code + ")";
}

WAVEFORMATEX float_mono() {
  WAVEFORMATEX format{};
  format.wFormatTag = WAVE_FORMAT_IEEE_FLOAT;
  format.nChannels = 1;
  format.nSamplesPerSec = kRate;
  format.wBitsPerSample = 32;
  // The derived fields must agree with the others: one channel of 4 bytes makes a 4-byte frame,
  // and 48,000 of those make 192,000 bytes a second.
  format.nBlockAlign = sizeof(float);
  format.nAvgBytesPerSec = kRate * sizeof(float);
  return format;
}

class WasapiEndpoint final : public AudioEndpoint {
 public:
  // An automatic-reset event, unsignalled at first, so one wait uses up one signal. A failed
  // creation leaves nullptr, which open() reports.
  WasapiEndpoint() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~WasapiEndpoint() override {
    // The stream stops before its event is closed, so the engine does not signal a closed handle.
    // The client is null when activation failed.
    if (client_ != nullptr) client_->Stop();
    if (event_ != nullptr) CloseHandle(event_);
  }
  WasapiEndpoint(const WasapiEndpoint&) = delete;
  WasapiEndpoint& operator=(const WasapiEndpoint&) = delete;

  std::string open();

  HANDLE event() const override { return event_; }
  std::uint32_t sample_rate() const override { return kRate; }
  std::uint32_t buffer_frames() const override { return buffer_frames_; }
  std::uint32_t period_frames() const override { return period_frames_; }

  bool queued(std::uint32_t& frames) override {
    // Padding is what was written and not yet played; buffer_frames() less this is the room left.
    UINT32 padding = 0;
    if (FAILED(client_->GetCurrentPadding(&padding))) return false;
    frames = padding;
    return true;
  }
  std::span<float> room(std::uint32_t frames) override {
    BYTE* data = nullptr;
    if (FAILED(render_->GetBuffer(frames, &data))) return {};
    // In mono a frame is one float, so the frame count is also the span's length.
    return {reinterpret_cast<float*>(data), frames};
  }
  bool commit(std::uint32_t frames) override {
    return SUCCEEDED(render_->ReleaseBuffer(frames, 0));
  }
  bool start() override { return SUCCEEDED(client_->Start()); }
  // Reset works only on a stopped stream, hence the order; it drops the frames still queued.
  bool stop() override { return SUCCEEDED(client_->Stop()) && SUCCEEDED(client_->Reset()); }

 private:
  std::string activate();
  std::string measure();

  HANDLE event_;
  ComPtr<IAudioClient> client_;
  ComPtr<IAudioRenderClient> render_;
  std::uint32_t buffer_frames_ = 0;
  std::uint32_t period_frames_ = 0;
};

// An empty text when the stream is ready.
std::string WasapiEndpoint::open() {
  if (event_ == nullptr) return "no event";
  if (std::string why = activate(); !why.empty()) return why;
  const WAVEFORMATEX format = float_mono();
  // AUTOCONVERTPCM lets shared mode accept this format even where the engine mixes in another one.
  const DWORD flags = AUDCLNT_STREAMFLAGS_EVENTCALLBACK | AUDCLNT_STREAMFLAGS_NOPERSIST |
                      AUDCLNT_STREAMFLAGS_AUTOCONVERTPCM | AUDCLNT_STREAMFLAGS_SRC_DEFAULT_QUALITY;
  HRESULT result =
      client_->Initialize(AUDCLNT_SHAREMODE_SHARED, flags, kSmallestBuffer, 0, &format, nullptr);
  if (FAILED(result)) return failed("the device refuses the stream", result);
  // With EVENTCALLBACK set, the stream cannot start until it has its event.
  if (FAILED(result = client_->SetEventHandle(event_))) return failed("no event", result);
  result = client_->GetService(__uuidof(IAudioRenderClient), &render_);
  if (FAILED(result)) return failed("no render client", result);
  return measure();
}

std::string WasapiEndpoint::activate() {
  ComPtr<IMMDeviceEnumerator> devices;
  HRESULT result = CoCreateInstance(__uuidof(MMDeviceEnumerator), nullptr, CLSCTX_ALL,
                                    __uuidof(IMMDeviceEnumerator), &devices);
  if (FAILED(result)) return failed("no device enumerator", result);
  ComPtr<IMMDevice> device;
  if (FAILED(result = devices->GetDefaultAudioEndpoint(eRender, eConsole, &device))) {
    return failed("no default device", result);
  }
  result = device->Activate(__uuidof(IAudioClient), CLSCTX_ALL, nullptr, &client_);
  return FAILED(result) ? failed("the device gives no client", result) : std::string();
}

// The engine's period in samples, never less than one.
std::string WasapiEndpoint::measure() {
  UINT32 frames = 0;
  HRESULT result = client_->GetBufferSize(&frames);
  // Zero frames count as a failure too, which also keeps the clamp's upper bound below from
  // falling under 1.
  if (FAILED(result) || frames == 0) return failed("no buffer size", result);
  REFERENCE_TIME period = 0;
  if (FAILED(result = client_->GetDevicePeriod(&period, nullptr))) {
    return failed("no device period", result);
  }
  buffer_frames_ = frames;
  // Multiplied first, in 64 bits, to keep the fraction: a 10 ms period is 100,000 units, times
  // 48,000 over 10,000,000 gives 480 frames.
  const auto period_frames = static_cast<std::uint32_t>(period * kRate / kUnitsPerSecond);
  period_frames_ = std::clamp<std::uint32_t>(period_frames, 1, frames);
  return {};
}

}  // namespace

std::unique_ptr<AudioEndpoint> open_default_endpoint(std::string& why) {
  auto endpoint = std::make_unique<WasapiEndpoint>();
  why = endpoint->open();
  if (!why.empty()) return nullptr;
  return endpoint;
}

}  // namespace zorb::windows
