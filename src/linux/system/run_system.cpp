/*
 * Ties a run to the process's signal handling: entering fills a SignalTargets with lambdas that
 * cast the context back to this object and reach its clock and device, then installs the handlers.
 * The object must therefore outlive them, until leaving removes them.
 */
#include "linux/system/run_system.h"

#include <sys/prctl.h>

#include "linux/system/signal_handlers.h"

namespace zorb::host {

namespace {

RunSystem& system_of(void* context) noexcept {
  return *static_cast<RunSystem*>(context);
}

}  // namespace

void RunSystem::enter_run() {
  // 1 ns is the least slack there is, as 0 would bring back the thread's default.
  prctl(PR_SET_TIMERSLACK, 1UL, 0UL, 0UL, 0UL);
  SignalTargets targets;
  targets.stopping = [](void* context) noexcept { system_of(context).clock_.note_stop(); };
  targets.continued = [](void* context) noexcept { system_of(context).clock_.note_continue(); };
  // Without a device these three hooks stay null, and call() skips them.
  if (device_ != nullptr) {
    targets.restore = [](void* context) noexcept {
      system_of(context).device_->restore_from_signal();
    };
    targets.resume = [](void* context) noexcept {
      system_of(context).device_->resume_from_signal();
    };
    targets.repaint = [](void* context) noexcept {
      system_of(context).device_->repaint_from_signal();
    };
  }
  targets.context = this;
  install_signal_handlers(targets);
}

void RunSystem::leave_run() noexcept {
  remove_signal_handlers();
}

}  // namespace zorb::host
