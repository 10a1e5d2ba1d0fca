// Part of the shell port: what the system does around a run.
#pragma once

namespace zorb {

// What a front end has its system do around the run: the run frame enters the run before the
// console services start and leaves it once every device has been handed back. On a system with
// signals, the handlers that end the run in order and put the device back live between the two;
// so may a finer timer, the process's name or a lock. A front end with nothing to do there (the
// page) hands over these as they stand.
class SystemHooks {
 public:
  virtual ~SystemHooks() = default;
  virtual void enter_run() {}
  virtual void leave_run() noexcept {}
};

}  // namespace zorb
