#pragma once

#include <atomic>
#include <cstdint>

#include "ports/clock.h"

namespace zorb::testing {

// A clock that only moves when told to: sleeping moves it to the deadline at once.
class ManualClock final : public Clock {
 public:
  explicit ManualClock(std::int64_t start_ns = 0) : now_(start_ns) {}

  std::int64_t now_ns() const override { return now_.load(); }
  void sleep_until(std::int64_t deadline_ns) override {
    ++sleeps_;
    if (deadline_ns > now_.load()) now_.store(deadline_ns);
  }
  void advance(std::int64_t ns) { now_.fetch_add(ns); }
  void set(std::int64_t ns) { now_.store(ns); }
  int sleeps() const { return sleeps_; }

 private:
  std::atomic<std::int64_t> now_;
  int sleeps_ = 0;
};

}  // namespace zorb::testing
