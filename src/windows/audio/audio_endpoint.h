#pragma once

#include <windows.h>

#include <cstdint>
#include <span>

namespace zorb::windows {

// The sound device as the speaker plays on it: a stream of 32-bit float mono samples, shared
// with the system's other sounds, that signals event() each time the device has taken a period
// of what was written. Written at its end, played in order; stopped, it plays and signals
// nothing. The real one is the default device through WASAPI (wasapi_endpoint.h); tests give a
// fake. Every call but event() returns false (or an empty span) once the device has gone away.
class AudioEndpoint {
 public:
  virtual ~AudioEndpoint() = default;

  virtual HANDLE event() const = 0;
  virtual std::uint32_t sample_rate() const = 0;
  // What the stream holds at most, and what the device takes each period, in samples.
  virtual std::uint32_t buffer_frames() const = 0;
  virtual std::uint32_t period_frames() const = 0;

  // How many samples written have not been played yet.
  virtual bool queued(std::uint32_t& frames) = 0;
  // Room for `frames` samples at the end of the stream, handed on by commit(frames).
  virtual std::span<float> room(std::uint32_t frames) = 0;
  virtual bool commit(std::uint32_t frames) = 0;
  virtual bool start() = 0;
  // Stops the stream and drops what it has not played.
  virtual bool stop() = 0;
};

}  // namespace zorb::windows
