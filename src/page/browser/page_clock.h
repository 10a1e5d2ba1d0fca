#pragma once

#include "ports/clock.h"

namespace zorb::web {

class PageServices;

// The page's clock, performance.now(), in nanoseconds. Its sleep gives the browser its turn and
// does the page's periodic work while the program waits.
class PageClock final : public Clock {
 public:
  std::int64_t now_ns() const override;
  void sleep_until(std::int64_t deadline_ns) override;

  // The services are made after the clock, which the sound engine they drive needs.
  void attach(PageServices& services) { services_ = &services; }

 private:
  PageServices* services_ = nullptr;
};

}  // namespace zorb::web
