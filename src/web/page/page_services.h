#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/clock.h"
#include "console/music_player.h"
#include "console/tone_sink.h"
#include "host/raster/pixel_display.h"
#include "web/pad_port.h"

namespace zorb::web {

// The speaker's changes as the engine makes them, held until the page's next periodic work sends
// them to the sound worklet.
class PageToneSink final : public ToneSink {
 public:
  PageToneSink() { pairs_.reserve(kReserved); }
  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override;
  // Sends what has come since the last call.
  void flush();

 private:
  static constexpr std::size_t kReserved = 512;
  std::vector<double> pairs_;  // page time in ms, period
};

// What the page does while the program waits: brings the sound engine up to the clock and sends
// its changes on, blinks, and polls the gamepads. Every wait of the program (the clock's sleep,
// the key waits) runs through wait_until(), in slices short enough that a tone change reaches the
// worklet within a few milliseconds.
class PageServices {
 public:
  // While the engine runs, the slice that bounds how late a change is sent; while a gamepad is
  // connected, the poll period that catches short presses.
  static constexpr std::int64_t kSoundSliceNs = 4 * kNanosPerMilli;
  static constexpr std::int64_t kGamepadPollNs = 8 * kNanosPerMilli;
  static constexpr std::int64_t kNoDeadline = -1;

  PageServices(Clock& clock, MusicPlayer& music, host::PixelDisplay& display, PageToneSink& tones,
               PadPort& pads);

  // The periodic work, due or not.
  void run();
  // Waits until the deadline (kNoDeadline: for ever), or, with `until_key`, until a key event has
  // come.
  void wait_until(std::int64_t deadline_ns, bool until_key);
  // Reads the gamepads now; at most once a millisecond.
  void poll_gamepads();

 private:
  std::int64_t next_due_ns(std::int64_t now_ns) const;

  Clock& clock_;
  MusicPlayer& music_;
  host::PixelDisplay& display_;
  PageToneSink& tones_;
  PadPort& pads_;
  bool engine_running_ = false;
  int pads_connected_ = 0;
  std::int64_t last_poll_ns_ = INT64_MIN / 2;
};

}  // namespace zorb::web
