#pragma once

namespace zorb::host {

// The signal that asked the run to end (SIGTERM, SIGHUP, SIGQUIT), or 0. Async-signal-safe.
int termination_signal() noexcept;

// Throws ProgramEnd for a termination signal that has arrived. Every blocking wait of the host
// layer calls it when it wakes (a signal interrupts the wait with EINTR), so the run ends in order
// from the game thread.
void check_termination();

// Blocks the asynchronous signals in the calling thread. Every thread the program starts calls it
// first, so that signals reach the game thread, whose waits they interrupt.
void block_async_signals() noexcept;

}  // namespace zorb::host
