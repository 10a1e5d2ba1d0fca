#include "terminal/terminal_sleep.h"

#include <poll.h>

#include <array>
#include <cerrno>
#include <ctime>

#include "linux/system/termination.h"

namespace zorb::host {

void TerminalSleep::sleep_until(std::int64_t deadline_ns) {
  for (;;) {
    const std::int64_t left_ns = deadline_ns - clock_.now_ns();
    if (left_ns <= 0) return;
    // A flood of input while the game waits is left with the terminal once enough is kept.
    if (!keys_.has_room()) return clock_.sleep_plainly_until(deadline_ns);
    std::array<pollfd, 2> ready{{{keys_.fd(), POLLIN, 0}, {termination_wake_fd(), POLLIN, 0}}};
    const timespec timeout{static_cast<time_t>(left_ns / kNanosPerSecond),
                           static_cast<long>(left_ns % kNanosPerSecond)};
    const int polled = ppoll(ready.data(), ready.size(), &timeout, nullptr);
    if ((polled < 0 && errno == EINTR) || ready[1].revents != 0) check_termination();
    // A hung-up terminal ends the run from here (exit code 129), as a key poll would.
    if (polled > 0 && ready[0].revents != 0) keys_.take_in_arrived();
  }
}

}  // namespace zorb::host
