#include "page/browser/page_services.h"

#include <algorithm>

#include "page/browser/js_page.h"
#include "page/page_wire.h"

namespace zorb::web {

namespace {
constexpr int kMaxPads = 4;
constexpr std::int64_t kLongestWaitNs = 1 * kNanosPerSecond;
}  // namespace

void PageToneSink::speaker_change(std::int64_t at_ns, std::uint32_t period_clocks) {
  pairs_.push_back(wire::ms_of_ns(at_ns));
  pairs_.push_back(period_clocks);
}

void PageToneSink::silence_from(std::int64_t at_ns) {
  pairs_.push_back(wire::ms_of_ns(at_ns));
  pairs_.push_back(wire::kSilenceFrom);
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
  if (now - last_poll_ns_ < kNanosPerMilli) return;
  last_poll_ns_ = now;
  std::array<double, kMaxPads * wire::kPadNumbers> numbers{};
  pads_connected_ = js::read_gamepads(numbers.data(), kMaxPads);
  std::array<PadSnapshot, kMaxPads> pads{};
  for (int i = 0; i < pads_connected_; ++i) {
    const double* pad = &numbers[static_cast<std::size_t>(i * wire::kPadNumbers)];
    pads[static_cast<std::size_t>(i)] =
        PadSnapshot{static_cast<int>(pad[wire::kPadIndex]), pad[wire::kPadStandard] != 0.0,
                    pad[wire::kPadAxisX], pad[wire::kPadAxisY],
                    static_cast<std::uint32_t>(pad[wire::kPadButtons])};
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
    // A key wait without a deadline is the player's turn: nothing can sound before a key.
    if (until_key && deadline_ns == kNoDeadline && !engine_running_) {
      js::wait_idle(wake - now);
    } else {
      js::wait(wake - now);
    }
  }
}

std::int64_t PageServices::next_due_ns(std::int64_t now_ns) const {
  std::int64_t due = display_.next_due_ns();
  if (pads_connected_ > 0) due = std::min(due, now_ns + kGamepadPollNs);
  return due;
}

}  // namespace zorb::web
