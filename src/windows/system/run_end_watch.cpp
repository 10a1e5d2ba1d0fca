#include "windows/system/run_end_watch.h"

#include <csignal>

#include "console/program_end.h"

namespace zorb::windows {

namespace {

// How long the system's end of the process waits for the run to end in order: under the five
// seconds that Windows gives a handler of the close event.
constexpr DWORD kLongestOrderlyEndMs = 4000;

// The one watch the handler reaches; the handler runs on a thread the system makes for it.
std::atomic<RunEndWatch*> the_watch{nullptr};
std::atomic<RunEndWatch::Reason> the_reason{RunEndWatch::Reason::kNone};

BOOL WINAPI on_control_event(DWORD control_type) {
  RunEndWatch* watch = the_watch.load();
  return watch != nullptr && watch->take_event(control_type) ? TRUE : FALSE;
}

}  // namespace

void throw_if_end_requested(HANDLE end_requested) {
  if (end_requested == nullptr || WaitForSingleObject(end_requested, 0) != WAIT_OBJECT_0) return;
  if (RunEndWatch::reason() == RunEndWatch::Reason::kInterrupted) {
    throw ProgramEnd::signal(SIGINT);
  }
  throw ProgramEnd::exit_code(0);
}

RunEndWatch::RunEndWatch(bool keys_from_console)
    : keys_from_console_(keys_from_console),
      end_requested_(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
      break_pressed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      ctrl_c_pressed_(CreateEventW(nullptr, FALSE, FALSE, nullptr)),
      run_ended_(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
  the_reason.store(Reason::kNone);
  the_watch.store(this);
  SetConsoleCtrlHandler(on_control_event, TRUE);
}

RunEndWatch::~RunEndWatch() {
  run_ended();
  SetConsoleCtrlHandler(on_control_event, FALSE);
  the_watch.store(nullptr);
  CloseHandle(run_ended_);
  CloseHandle(ctrl_c_pressed_);
  CloseHandle(break_pressed_);
  CloseHandle(end_requested_);
}

RunEndWatch::Reason RunEndWatch::reason() {
  return the_reason.load();
}

void RunEndWatch::run_ended() noexcept {
  SetEvent(run_ended_);
}

bool RunEndWatch::take_event(DWORD control_type) {
  switch (control_type) {
    case CTRL_C_EVENT:
    case CTRL_BREAK_EVENT:
      if (keys_from_console_) {
        SetEvent(control_type == CTRL_BREAK_EVENT ? break_pressed_ : ctrl_c_pressed_);
        return true;
      }
      the_reason.store(Reason::kInterrupted);
      SetEvent(end_requested_);
      return true;
    case CTRL_CLOSE_EVENT:
    case CTRL_LOGOFF_EVENT:
    case CTRL_SHUTDOWN_EVENT:
      the_reason.store(Reason::kClosed);
      SetEvent(end_requested_);
      WaitForSingleObject(run_ended_, kLongestOrderlyEndMs);
      return true;
    default:
      return false;
  }
}

}  // namespace zorb::windows
