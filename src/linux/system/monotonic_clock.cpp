#include "linux/system/monotonic_clock.h"

#include <time.h>

#include <cerrno>

#include "linux/system/termination.h"

namespace zorb::host {

namespace {
timespec to_timespec(std::int64_t ns) {
  return timespec{static_cast<time_t>(ns / kNanosPerSecond),
                  static_cast<long>(ns % kNanosPerSecond)};
}
}  // namespace

std::int64_t MonotonicClock::raw_now_ns() noexcept {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<std::int64_t>(now.tv_sec) * kNanosPerSecond + now.tv_nsec;
}

std::int64_t MonotonicClock::now_ns() const {
  const std::int64_t stood_at = stood_at_ns_.load(std::memory_order_acquire);
  if (stood_at != kGoing) return stood_at;
  return raw_now_ns() - stopped_total_ns_.load(std::memory_order_acquire);
}

void MonotonicClock::set_sleep_hook(SleepHook* hook) {
  hooked_thread_.store(std::this_thread::get_id(), std::memory_order_release);
  hook_.store(hook, std::memory_order_release);
}

void MonotonicClock::sleep_until(std::int64_t deadline_ns) {
  check_termination();
  SleepHook* hook = hook_.load(std::memory_order_acquire);
  if (hook != nullptr &&
      hooked_thread_.load(std::memory_order_acquire) == std::this_thread::get_id()) {
    hook->sleep_until(deadline_ns);
    return;
  }
  sleep_plainly_until(deadline_ns);
}

void MonotonicClock::sleep_plainly_until(std::int64_t deadline_ns) {
  // The stopped time may grow while we sleep, moving the raw deadline on: sleep again until the
  // program's time has reached the deadline.
  // While the clock stands still, the time left is slept again and again.
  for (std::int64_t now = now_ns(); now < deadline_ns; now = now_ns()) {
    const std::int64_t raw_deadline =
        stopped() ? raw_now_ns() + (deadline_ns - now)
                  : deadline_ns + stopped_total_ns_.load(std::memory_order_acquire);
    const timespec raw = to_timespec(raw_deadline);
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &raw, nullptr) == EINTR) {
      check_termination();
    }
  }
}

// The clock stands before the stop is counted, so that whoever sees it stopped reads the time it
// stands at. A job stop at the very moment the window's hold begins may be timed by either.
void MonotonicClock::note_stop() noexcept {
  if (stops_.load(std::memory_order_acquire) == 0) {
    const std::int64_t raw = raw_now_ns();
    stopped_at_ns_.store(raw, std::memory_order_release);
    stood_at_ns_.store(raw - stopped_total_ns_.load(std::memory_order_acquire),
                       std::memory_order_release);
  }
  stops_.fetch_add(1, std::memory_order_acq_rel);
}

// The clock goes on from where it stood: the total grows before the standing time is let go.
void MonotonicClock::note_continue() noexcept {
  int stops = stops_.load(std::memory_order_acquire);
  do {
    if (stops == 0) return;  // a continue that no stop came before
  } while (!stops_.compare_exchange_weak(stops, stops - 1, std::memory_order_acq_rel));
  if (stops != 1) return;
  const std::int64_t stopped_at = stopped_at_ns_.exchange(0, std::memory_order_acq_rel);
  if (stopped_at != 0) {
    stopped_total_ns_.fetch_add(raw_now_ns() - stopped_at, std::memory_order_acq_rel);
  }
  stood_at_ns_.store(kGoing, std::memory_order_release);
}

}  // namespace zorb::host
