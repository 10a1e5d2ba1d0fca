#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "console/music_player.h"
#include "page/pad_port.h"
#include "page/page_activity.h"
#include "pixels/pixel_display.h"
#include "ports/clock.h"
#include "ports/tone_sink.h"

namespace zorb::web {

// The speaker's time line as the engine gives it, held until the page's next periodic work sends
// it to the sound worklet: pairs of a time and a period, or of a time and kSilenceFrom for a stop.
class PageToneSink final : public ToneSink {
 public:
  PageToneSink() { pairs_.reserve(kReserved); }
  // Marks a stop among the pairs: silent from its time on, what was sent for later taken back.
  static constexpr double kSilenceFrom = -1.0;

  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override;
  void silence_from(std::int64_t at_ns) override;
  // Sends what has come since the last call.
  void flush();

 private:
  static constexpr std::size_t kReserved = 512;
  std::vector<double> pairs_;  // page time in ms, period or kSilenceFrom
};

// What the page does while the program waits: sends the speaker's time line on to the worklet
// (the engine gives it ahead, as soon as music is queued, so the first wait after it sends it in
// time), blinks, and polls the gamepads. Every wait of the program (the clock's sleep, the key
// waits) runs through wait_until(), which tells the page what may rest during it (PageActivity).
class PageServices {
 public:
  // While a gamepad is connected, the poll period that catches short presses.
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
  // The program has taken the keys that came.
  void keys_taken() { activity_.keys_read(clock_.now_ns()); }

 private:
  std::int64_t next_due_ns(std::int64_t now_ns) const;

  Clock& clock_;
  MusicPlayer& music_;
  host::PixelDisplay& display_;
  PageToneSink& tones_;
  PadPort& pads_;
  PageActivity activity_;
  bool engine_running_ = false;
  int pads_connected_ = 0;
  std::uint64_t pad_reads_seen_ = 0;
  bool watching_gamepads_ = false;
  std::int64_t last_poll_ns_ = INT64_MIN / 2;
};

}  // namespace zorb::web
