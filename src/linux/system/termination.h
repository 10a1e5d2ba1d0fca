#pragma once

namespace zorb::host {

// The signal that asked the run to end (SIGTERM, SIGHUP, SIGQUIT or any other whose default
// action ends the process, but for the crash signals), or 0. Async-signal-safe.
int termination_signal() noexcept;

// Throws ProgramEnd for a termination signal that has arrived, on the game thread only (the
// thread that installed the signal handlers); elsewhere it does nothing. Every blocking wait of
// the host layer calls it when it wakes (a signal interrupts the wait with EINTR), so the run
// ends in order from the game thread.
void check_termination();

// On the game thread, a descriptor that becomes readable when a termination signal arrives and
// stays so; -1 elsewhere. A wait with no end in sight polls it too: a signal that came while the
// game thread was busy, just before the wait, has interrupted nothing, and would go unseen until
// the wait ended for another reason.
int termination_wake_fd() noexcept;

// Blocks the asynchronous signals in the calling thread. Every thread the program starts calls it
// first, so that signals reach the game thread, whose waits they interrupt.
void block_async_signals() noexcept;

namespace detail {
// For the signal handlers. The first termination signal is kept; returns whether this was it.
// Async-signal-safe.
bool note_termination_signal(int signal_number) noexcept;
// The calling thread becomes the one whose waits check_termination() acts on, or none.
void set_game_thread(bool is_game_thread) noexcept;
}  // namespace detail

}  // namespace zorb::host
