#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <vector>

#include "windows/audio/audio_endpoint.h"

namespace zorb::testing {

// A device stream that plays only when the test says so, and keeps every sample written to it.
// Any call named in `fails` reports the device gone.
class FakeEndpoint final : public windows::AudioEndpoint {
 public:
  static constexpr std::uint32_t kRate = 48'000;
  static constexpr std::uint32_t kPeriod = 480;   // 10 ms
  static constexpr std::uint32_t kBuffer = 1600;  // more than two periods

  enum class Call { kNone, kQueued, kRoom, kCommit, kStart, kStop };

  FakeEndpoint() : event_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}
  ~FakeEndpoint() override { CloseHandle(event_); }
  FakeEndpoint(const FakeEndpoint&) = delete;
  FakeEndpoint& operator=(const FakeEndpoint&) = delete;

  HANDLE event() const override { return event_; }
  std::uint32_t sample_rate() const override { return kRate; }
  std::uint32_t buffer_frames() const override { return kBuffer; }
  std::uint32_t period_frames() const override { return kPeriod; }

  bool queued(std::uint32_t& frames) override {
    frames = queued_;
    return fails != Call::kQueued;
  }
  std::span<float> room(std::uint32_t frames) override {
    if (fails == Call::kRoom || queued_ + frames > kBuffer) return {};
    room_.assign(frames, 0.0f);
    return room_;
  }
  bool commit(std::uint32_t frames) override {
    written.insert(written.end(), room_.begin(), room_.begin() + frames);
    queued_ += frames;
    return fails != Call::kCommit;
  }
  bool start() override {
    ++starts;
    running = true;
    return fails != Call::kStart;
  }
  bool stop() override {
    ++stops;
    running = false;
    queued_ = 0;
    return fails != Call::kStop;
  }

  // The device takes a period of what is queued.
  void play_period() { queued_ -= std::min(queued_, kPeriod); }
  std::uint32_t queued_frames() const { return queued_; }

  Call fails = Call::kNone;
  std::vector<float> written;
  int starts = 0;
  int stops = 0;
  bool running = false;

 private:
  HANDLE event_;
  std::uint32_t queued_ = 0;
  std::vector<float> room_;
};

}  // namespace zorb::testing
