#include "host/engine_thread.h"

#include <sys/prctl.h>

#include "host/signals.h"

namespace zorb::host {

namespace {
constexpr std::int64_t kNoDeadline = -1;
}  // namespace

void EngineThread::start() {
  if (thread_.joinable()) return;
  player_.set_engine_watcher(this);
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void EngineThread::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  wake_.wake();
  thread_.join();
  player_.set_engine_watcher(nullptr);
}

void EngineThread::run(std::stop_token stop) {
  block_async_signals();
  // Wake as close to each change's deadline as the kernel allows rather than up to 50 us late.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  while (!stop.stop_requested()) {
    const auto deadline = player_.advance_to_now();
    sleep_until_change_or_wake(deadline ? *deadline : kNoDeadline);
  }
}

// The deadline is on the program's clock; the wait is measured from now on it, so that time the
// process spent stopped does not shorten it.
void EngineThread::sleep_until_change_or_wake(std::int64_t deadline_ns) {
  if (deadline_ns == kNoDeadline) {
    wake_.wait_ns(-1);
    return;
  }
  const std::int64_t left = deadline_ns - clock_.now_ns();
  if (left > 0) wake_.wait_ns(left);
}

}  // namespace zorb::host
