#include "windows/console/console_keys.h"

#include <algorithm>
#include <array>
#include <utility>

#include "console/pc_keys.h"
#include "console/program_end.h"
#include "vt/size_notice.h"
#include "windows/system/run_end_watch.h"

namespace zorb::windows {

namespace {

constexpr DWORD kRecordsPerRead = 64;
// How often the size is looked at while the run is held, when no key or size change comes.
constexpr DWORD kHoldCheckMs = 250;

}  // namespace

ConsoleKeys::ConsoleKeys(HANDLE input, HANDLE end_requested, ControlKeys control_keys,
                         std::function<void()> resized)
    : input_(input),
      end_requested_(end_requested),
      control_keys_(control_keys),
      resized_(std::move(resized)) {}

void ConsoleKeys::take_in_while_held() {
  const std::array<HANDLE, 2> handles{input_, end_requested_};
  WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, kHoldCheckMs);
  std::vector<KeyEvent> typed;
  take_events(typed);
  if (std::any_of(typed.begin(), typed.end(), host::leaves_the_size_notice)) {
    throw ProgramEnd::exit_code(0);
  }
  held_.insert(held_.end(), typed.begin(), typed.end());
}

void ConsoleKeys::take_events(std::vector<KeyEvent>& out) {
  throw_if_end_requested(end_requested_);
  out.insert(out.end(), held_.begin(), held_.end());
  held_.clear();
  if (WaitForSingleObject(control_keys_.break_pressed, 0) == WAIT_OBJECT_0) {
    out.push_back(break_key_event(KeyAction::kPress));
  }
  if (WaitForSingleObject(control_keys_.ctrl_c_pressed, 0) == WAIT_OBJECT_0) {
    out.push_back(KeyEvent{"\x03"});
  }
  std::array<INPUT_RECORD, kRecordsPerRead> records{};
  // Some consoles (Wine's on a terminal) take in what was typed only while their input is waited
  // on: a wait that ends at once lets them.
  WaitForSingleObject(input_, 0);
  for (;;) {
    DWORD waiting = 0;
    if (GetNumberOfConsoleInputEvents(input_, &waiting) == 0 || waiting == 0) return;
    DWORD got = 0;
    if (ReadConsoleInputW(input_, records.data(), kRecordsPerRead, &got) == 0 || got == 0) return;
    for (DWORD at = 0; at < got; ++at) {
      const INPUT_RECORD& record = records[at];
      if (record.EventType == WINDOW_BUFFER_SIZE_EVENT && resized_) resized_();
      if (record.EventType != KEY_EVENT) continue;
      if (auto event = reader_.event_of(record.Event.KeyEvent)) out.push_back(std::move(*event));
    }
  }
}

void ConsoleKeys::wait_readable(std::int64_t deadline_ns) {
  if (wait_hook_) wait_hook_();
  DWORD timeout_ms = INFINITE;
  if (deadline_ns != kNoDeadline && clock_ != nullptr) {
    const std::int64_t left_ns = deadline_ns - clock_->now_ns();
    if (left_ns <= 0) return;
    timeout_ms = static_cast<DWORD>((left_ns + kNanosPerMilli - 1) / kNanosPerMilli);
  }
  const std::array<HANDLE, 4> handles{input_, end_requested_, control_keys_.break_pressed,
                                      control_keys_.ctrl_c_pressed};
  const DWORD woken =
      WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(), FALSE, timeout_ms);
  // A wait takes an automatic-reset event: the control key's is set again for take_events.
  if (woken >= WAIT_OBJECT_0 + 2 && woken < WAIT_OBJECT_0 + handles.size()) {
    SetEvent(handles[woken - WAIT_OBJECT_0]);
  }
}

}  // namespace zorb::windows
