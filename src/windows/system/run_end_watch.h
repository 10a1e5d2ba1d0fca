#pragma once

#include <windows.h>

#include <atomic>

namespace zorb::windows {

// Ends the game thread's wait with ProgramEnd once the run has been asked to end from outside:
// closed with the console (exit code 0), or interrupted by Ctrl+C or Ctrl+Break while the keys
// come from redirected input (as SIGINT ends it on Linux: 130).
void throw_if_end_requested(HANDLE end_requested);

// The console's control events for the run. While the keys come from the console, Ctrl+C is an
// ordinary key (the console's processed input is off, so it comes as a key record; a console
// that sends it as an event all the same, as Wine's on a terminal does, has it handed to the keys
// as the key) and Ctrl+Break, which the console always sends as an event, is handed to the keys
// as a key. Closing the console window, logging off and
// shutting down ask the run to end in order: the handler holds the system's end of the process
// back until the run has handed its devices back (or a few seconds have passed), since the process
// ends as soon as the handler returns. One watch at a time, made on the game thread.
class RunEndWatch {
 public:
  enum class Reason { kNone, kClosed, kInterrupted };

  explicit RunEndWatch(bool keys_from_console);
  ~RunEndWatch();
  RunEndWatch(const RunEndWatch&) = delete;
  RunEndWatch& operator=(const RunEndWatch&) = delete;

  // Signalled, manual reset, once the run is asked to end.
  HANDLE end_requested() const { return end_requested_; }
  // Signalled, automatic reset, when Ctrl+Break or Ctrl+C comes as an event with the keys from
  // the console.
  HANDLE break_pressed() const { return break_pressed_; }
  HANDLE ctrl_c_pressed() const { return ctrl_c_pressed_; }
  static Reason reason();

  // The run has ended in order: a handler that waits for it lets the system go on.
  void run_ended() noexcept;

  // The handler's work, also called by tests: whether the event was taken.
  bool take_event(DWORD control_type);

 private:
  bool keys_from_console_;
  HANDLE end_requested_;
  HANDLE break_pressed_;
  HANDLE ctrl_c_pressed_;
  HANDLE run_ended_;
};

}  // namespace zorb::windows
