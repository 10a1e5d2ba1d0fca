#include "frame/wait_loop.h"

#include <stdexcept>

namespace zorb {

void WaitLoop::add(TimedWork& work) {
  if (work_count_ == work_.size()) throw std::length_error("more timed work than a loop does");
  work_[work_count_++] = &work;
}

// The events first, so that the work sees what they changed (a picture uncovered, a pad
// plugged in).
std::int64_t WaitLoop::look() {
  events_.pump();
  const std::int64_t now_ns = clock_.now_ns();
  for (std::size_t i = 0; i < work_count_; ++i) work_[i]->tick(now_ns);
  return now_ns;
}

std::int64_t WaitLoop::next_wake_ns(std::int64_t deadline_ns) const {
  std::int64_t wake_ns = deadline_ns;
  for (std::size_t i = 0; i < work_count_; ++i)
    wake_ns = std::min(wake_ns, work_[i]->next_due_ns());
  return wake_ns;
}

}  // namespace zorb
