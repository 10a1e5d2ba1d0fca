/*
 * Does the page's work during the program's waits. Both wait loops use pump() and block_until() as
 * their event hooks, but only the program's own waits also run tick() and next_due_ns(), so
 * gamepads are not polled while the page waits for a start. pump() notes whether sound is due and
 * sends the queued speaker pairs; block_until() uses that note, with players_turn_ and the recent
 * reads, to choose the kind of wait.
 */
#include "page/browser/page_services.h"

#include <algorithm>

#include "page/browser/js_page.h"
#include "page/page_wire.h"

namespace zorb::web {

namespace {
constexpr int kMaxPads = static_cast<int>(PagePads::kMostPads);
// The longest one block of a wait lasts; a key, a click or a gamepad ends it sooner.
constexpr std::int64_t kLongestWaitNs = 1 * kNanosPerSecond;
}  // namespace

void PageToneSink::speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) {
  last_change_ns_ = at_ns;
  last_period_ = period_clocks;
  pairs_.push_back(wire::ms_of_ns(at_ns));
  pairs_.push_back(period_clocks);
}

// The time may lie before the last queued change. Setting last_change_ns_ back to it keeps
// cancelled later tones from counting as still to sound.
void PageToneSink::silence_from(std::int64_t at_ns) {
  last_change_ns_ = at_ns;
  last_period_ = 0;
  pairs_.push_back(wire::ms_of_ns(at_ns));
  pairs_.push_back(wire::kSilenceFrom);
}

void PageToneSink::flush() {
  if (pairs_.empty()) return;
  // The page is given the number of pairs, not of doubles: 6 values are 3 changes.
  js::speaker_changes(pairs_.data(), static_cast<int>(pairs_.size() / 2));
  pairs_.clear();
}

PageServices::PageServices(Clock& clock, host::PixelDisplay& display, PageToneSink& tones,
                           PagePads& pads)
    : clock_(clock), tones_(tones), pads_(pads), waits_(clock, *this), start_waits_(clock, *this) {
  waits_.add(display);
  waits_.add(*this);
  start_waits_.add(display);
}

void PageServices::wait_until(std::int64_t deadline_ns, bool until_key) {
  // A key wait with a deadline does not count, since the program goes on by itself when the time
  // is up.
  players_turn_ = until_key && deadline_ns == kNoDeadline;
  waits_.wait_until(deadline_ns, [until_key] { return until_key && js::key_event_waiting(); });
}

void PageServices::wait_for_start() {
  players_turn_ = true;
  start_waits_.wait_until(kNoDeadline, [] { return js::start_requested(); });
}

void PageServices::pump() {
  // This rests on the last change queued, not on the pairs still held, so a tone already sent
  // still counts as sounding.
  sounding_ = tones_.sounds_at_or_after(clock_.now_ns());
  tones_.flush();
}

void PageServices::block_until(std::int64_t deadline_ns) {
  const std::int64_t now = clock_.now_ns();
  // With a deadline 3 s away, this blocks for 1 s at most.
  const std::int64_t wake = std::min(deadline_ns, now + kLongestWaitNs);
  // While the program waits for the player with nothing sounding, the page may rest the sound
  // device until the player does something.
  if (activity_.sound_may_rest(now, sounding_, players_turn_)) {
    js::wait_idle(wake - now);
  } else {
    js::wait(wake - now);
  }
}

void PageServices::tick(std::int64_t now_ns) {
  watch_gamepads_while_read(now_ns);
  if (now_ns - last_poll_ns_ < kNanosPerMilli) return;
  last_poll_ns_ = now_ns;
  std::array<double, kMaxPads * wire::kPadNumbers> numbers{};
  pads_connected_ = js::read_gamepads(numbers.data(), kMaxPads);
  std::array<PadSnapshot, kMaxPads> pads{};
  for (int i = 0; i < pads_connected_; ++i) {
    // Each pad takes kPadNumbers (5) doubles, so pad 2 starts at number 10.
    const double* pad = &numbers[static_cast<std::size_t>(i * wire::kPadNumbers)];
    pads[static_cast<std::size_t>(i)] =
        PadSnapshot{static_cast<int>(pad[wire::kPadIndex]), pad[wire::kPadStandard] != 0.0,
                    pad[wire::kPadAxisX], pad[wire::kPadAxisY],
                    static_cast<std::uint32_t>(pad[wire::kPadButtons])};
  }
  // Called with an empty span too, so that the last pad's removal is noticed.
  pads_.update(
      std::span<const PadSnapshot>(pads.data(), static_cast<std::size_t>(pads_connected_)));
}

std::int64_t PageServices::next_due_ns() const {
  // A poll at 100 ms makes the next one due at 108 ms.
  return pads_connected_ > 0 ? last_poll_ns_ + kGamepadPollNs : kNoDeadline;
}

void PageServices::watch_gamepads_while_read(std::int64_t now_ns) {
  // The port gives only a count, so a read is dated by the tick that finds the count changed.
  if (pads_.reads() != pad_reads_seen_) {
    pad_reads_seen_ = pads_.reads();
    activity_.joystick_read(now_ns);
  }
  if (activity_.wants_gamepads(now_ns) != watching_gamepads_) {
    watching_gamepads_ = !watching_gamepads_;
    js::watch_gamepads(watching_gamepads_);
  }
}

}  // namespace zorb::web
