#include "host/audio/engine_thread.h"

#include <sys/prctl.h>

#include "host/system/termination.h"

namespace zorb::host {

void EngineThread::start() {
  if (thread_.joinable()) return;
  thread_ = std::jthread([this](std::stop_token stop) { run(stop); });
}

void EngineThread::stop() {
  if (!thread_.joinable()) return;
  thread_.request_stop();
  thread_.join();
}

void EngineThread::run(std::stop_token stop) {
  block_async_signals();
  // Wake as close to each tick's deadline as the kernel allows rather than up to 50 us late.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  while (!stop.stop_requested()) {
    if (const auto deadline = player_.advance_to_now()) {
      clock_.sleep_until(*deadline);
    } else {
      player_.wait_for_work(stop);
    }
  }
}

}  // namespace zorb::host
