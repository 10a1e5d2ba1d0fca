#include "page/browser/page_services.h"

#include <algorithm>

#include "page/browser/js_page.h"

namespace zorb::web {

namespace {
constexpr int kMaxPads = 4;
constexpr int kNumbersPerPad = 5;
constexpr std::int64_t kLongestWaitNs = 1 * kNanosPerSecond;
}  // namespace

void PageToneSink::speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) {
  pairs_.push_back(static_cast<double>(at_ns) / static_cast<double>(kNanosPerMilli));
  pairs_.push_back(period_clocks);
}

void PageToneSink::silence_from(std::int64_t at_ns) {
  pairs_.push_back(static_cast<double>(at_ns) / static_cast<double>(kNanosPerMilli));
  pairs_.push_back(kSilenceFrom);
}

void PageToneSink::flush() {
  if (pairs_.empty()) return;
  js::speaker_changes(pairs_.data(), static_cast<int>(pairs_.size() / 2));
  pairs_.clear();
}

PageServices::PageServices(Clock& clock, MusicPlayer& music, host::PixelDisplay& display,
                           PageToneSink& tones, PadPort& pads)
    : clock_(clock), music_(music), display_(display), tones_(tones), pads_(pads) {}

void PageServices::run() {
  engine_running_ = music_.status().engine_running;
  tones_.flush();
  display_.tick(clock_.now_ns());
  poll_gamepads();
}

void PageServices::poll_gamepads() {
  const std::int64_t now = clock_.now_ns();
  if (pads_.reads() != pad_reads_seen_) {
    pad_reads_seen_ = pads_.reads();
    activity_.joystick_read(now);
  }
  if (activity_.wants_gamepads(now) != watching_gamepads_) {
    watching_gamepads_ = !watching_gamepads_;
    js::watch_gamepads(watching_gamepads_);
  }
  if (now - last_poll_ns_ < kNanosPerMilli) return;
  last_poll_ns_ = now;
  std::array<double, kMaxPads * kNumbersPerPad> numbers{};
  pads_connected_ = js::read_gamepads(numbers.data(), kMaxPads);
  std::array<PadSnapshot, kMaxPads> pads{};
  for (int i = 0; i < pads_connected_; ++i) {
    const double* pad = &numbers[static_cast<std::size_t>(i * kNumbersPerPad)];
    pads[static_cast<std::size_t>(i)] = PadSnapshot{static_cast<int>(pad[0]), pad[1] != 0.0, pad[2],
                                                    pad[3], static_cast<std::uint32_t>(pad[4])};
  }
  pads_.update(
      std::span<const PadSnapshot>(pads.data(), static_cast<std::size_t>(pads_connected_)));
}

void PageServices::wait_until(std::int64_t deadline_ns, bool until_key) {
  for (;;) {
    run();
    if (until_key && js::key_event_waiting()) return;
    const std::int64_t now = clock_.now_ns();
    if (deadline_ns != kNoDeadline && now >= deadline_ns) return;
    std::int64_t wake = std::min(next_due_ns(now), now + kLongestWaitNs);
    if (deadline_ns != kNoDeadline) wake = std::min(wake, deadline_ns);
    const double ms = static_cast<double>(wake - now) / static_cast<double>(kNanosPerMilli);
    const bool waits_for_key = until_key && deadline_ns == kNoDeadline;
    if (activity_.sound_may_rest(now, engine_running_, waits_for_key)) {
      js::wait_idle(ms);
    } else {
      js::wait(ms);
    }
  }
}

std::int64_t PageServices::next_due_ns(std::int64_t now_ns) const {
  std::int64_t due = display_.next_due_ns();
  if (pads_connected_ > 0) due = std::min(due, now_ns + kGamepadPollNs);
  return due;
}

}  // namespace zorb::web
