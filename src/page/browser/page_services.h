#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/wait_loop.h"
#include "page/page_activity.h"
#include "page/page_pads.h"
#include "pixels/pixel_display.h"
#include "ports/clock.h"
#include "ports/event_loop.h"
#include "ports/tone_sink.h"

namespace zorb::web {

// The speaker's time line as the engine gives it, held until the page's next periodic work sends
// it to the sound worklet, as the wire's pairs.
class PageToneSink final : public ToneSink {
 public:
  PageToneSink() { pairs_.reserve(kReserved); }

  void speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) override;
  void silence_from(std::int64_t at_ns) override;
  // Sends what has come since the last call.
  void flush();
  // Whether the speaker sounds, or will, at or after the time: the engine has queued or is
  // playing music.
  bool sounds_at_or_after(std::int64_t now_ns) const {
    return last_period_ != 0 || last_change_ns_ > now_ns;
  }

 private:
  static constexpr std::size_t kReserved = 512;
  std::vector<double> pairs_;
  std::int64_t last_change_ns_ = 0;
  std::uint32_t last_period_ = 0;
};

// What the page does while the program waits: sends the speaker's time line on to the worklet
// (the engine gives it ahead, as soon as music is queued, so the first wait after it sends it in
// time), blinks, and polls the gamepads, in the one wait loop. Every wait of the program (the
// clock's sleep, the key waits) runs through wait_until(), which tells the page what may rest
// during it (PageActivity).
class PageServices final : private EventHooks, private TimedWork {
 public:
  // While a gamepad is connected, the poll period that catches short presses.
  static constexpr std::int64_t kGamepadPollNs = 8 * kNanosPerMilli;

  PageServices(Clock& clock, host::PixelDisplay& display, PageToneSink& tones, PagePads& pads);

  // Waits until the deadline (kNoDeadline: for ever), or, with `until_key`, until a key event has
  // come.
  void wait_until(std::int64_t deadline_ns, bool until_key);
  // Waits until the player asks to play; only the picture blinks meanwhile.
  void wait_for_start();
  // The program has taken the keys that came.
  void keys_taken() { activity_.keys_read(clock_.now_ns()); }

 private:
  void pump() override;
  void block_until(std::int64_t deadline_ns) override;
  // The gamepads are read at every look, at most once a millisecond, and the browser looks for
  // them while the game reads the joystick.
  void tick(std::int64_t now_ns) override;
  void watch_gamepads_while_read(std::int64_t now_ns);
  std::int64_t next_due_ns() const override;

  Clock& clock_;
  PageToneSink& tones_;
  PagePads& pads_;
  PageActivity activity_;
  WaitLoop waits_;
  WaitLoop start_waits_;
  bool sounding_ = false;
  bool players_turn_ = false;  // a key wait without a deadline: nothing can sound before the key
  int pads_connected_ = 0;
  std::uint64_t pad_reads_seen_ = 0;
  bool watching_gamepads_ = false;
  std::int64_t last_poll_ns_ = INT64_MIN / 2;
};

}  // namespace zorb::web
