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
  while (now_ns() < deadline_ns) {
    const timespec raw_deadline =
        to_timespec(deadline_ns + stopped_total_ns_.load(std::memory_order_acquire));
    if (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &raw_deadline, nullptr) == EINTR) {
      check_termination();
    }
  }
}

void MonotonicClock::note_stop() noexcept {
  stopped_at_ns_.store(raw_now_ns(), std::memory_order_release);
}

void MonotonicClock::note_continue() noexcept {
  const std::int64_t stopped_at = stopped_at_ns_.exchange(0, std::memory_order_acq_rel);
  if (stopped_at != 0) {
    stopped_total_ns_.fetch_add(raw_now_ns() - stopped_at, std::memory_order_acq_rel);
  }
}

}  // namespace zorb::host
