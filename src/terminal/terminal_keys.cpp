/*
 * Turns the bytes the terminal sends into key events and keeps the terminal's own replies out of
 * them. Reads poll with no wait and drain what is there, the decoder cuts the bytes into events,
 * and each event either joins the kept keys or updates the state of the questions asked. The
 * constructor sends the first questions, so the terminal must accept output by then. At the end of
 * the run, finish() discards keys while it collects the answers still owed.
 */
#include "terminal/terminal_keys.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <climits>
#include <string_view>
#include <utility>

#include "console/pc_keys.h"
#include "console/program_end.h"
#include "linux/system/termination.h"
#include "vt/size_notice.h"

namespace zorb::host {

namespace {

constexpr int kTerminalGoneExitCode = 129;
// The order matters: terminals answer in turn, so a keyboard protocol reply, if there is one,
// arrives before the device attributes that nearly every terminal sends.
constexpr std::string_view kQueries = "\x1b[?u\x1b[c";
constexpr std::string_view kPushKeyboardFlags = "\x1b[>3u";

[[noreturn]] void terminal_gone() {
  throw ProgramEnd::exit_code(kTerminalGoneExitCode);
}

constexpr std::size_t kReadChunk = 256;

// Rounds up, so that a wait does not end just short of its deadline and spin: with 2,500,000 ns
// left it gives 3 ms, and with 1 ns left 1 ms.
int poll_timeout_ms(std::int64_t deadline_ns, std::int64_t now_ns) {
  if (deadline_ns == kNoDeadline) return -1;
  const std::int64_t left_ns = deadline_ns - now_ns;
  if (left_ns <= 0) return 0;
  return static_cast<int>(
      std::min<std::int64_t>(INT_MAX, (left_ns + kNanosPerMilli - 1) / kNanosPerMilli));
}

}  // namespace

TerminalKeys::TerminalKeys(Terminal& terminal, Clock& clock, RunLog* log,
                           std::function<void(int, int)> on_cursor_position)
    : terminal_(terminal),
      clock_(clock),
      log_(log),
      on_cursor_position_(std::move(on_cursor_position)) {
  terminal_.write_all(kQueries);
  last_question_ns_.store(clock_.now_ns());
}

void TerminalKeys::note_cursor_question() {
  last_question_ns_.store(clock_.now_ns());
  cursor_answers_owed_.fetch_add(1);
}

void TerminalKeys::take_events(std::vector<KeyEvent>& out) {
  read_arrived(&arrived_keys_);
  out.insert(out.end(), std::make_move_iterator(arrived_keys_.begin()),
             std::make_move_iterator(arrived_keys_.end()));
  arrived_keys_.clear();
}

void TerminalKeys::take_in_arrived() {
  read_arrived(&arrived_keys_);
}

// Only the key that leaves is removed; other keys typed during the hold stay queued for
// take_events().
void TerminalKeys::take_in_while_held() {
  take_in_arrived();
  const auto leave =
      std::find_if(arrived_keys_.begin(), arrived_keys_.end(), leaves_the_size_notice);
  if (leave == arrived_keys_.end()) return;
  arrived_keys_.erase(leave);
  throw ProgramEnd::exit_code(0);
}

// Decodes what has arrived, stamped with the moment it is read, which is when it arrived: this
// runs whenever the terminal becomes readable while the game waits. Keys go to `keys` unless it
// is null. A sequence left unfinished for the escape timeout is resolved here too, so a lone Esc
// becomes a key.
void TerminalKeys::read_arrived(std::vector<KeyEvent>* keys) {
  std::array<char, kReadChunk> chunk;
  for (std::size_t n; (n = read_now(chunk)) > 0;) {
    decoder_.feed(std::string_view(chunk.data(), n), clock_.now_ns(), decoded_);
  }
  if (decoder_.deadline_ns() != kNoDeadline) decoder_.expire(clock_.now_ns(), decoded_);
  for (const TerminalEvent& event : decoded_) take(event, keys);
  decoded_.clear();
  // Presses from the pad are drained even when `keys` is null, so they do not pile up while keys
  // are being discarded.
  for (int n = pad_keys_ != nullptr ? pad_keys_->take() : 0; n > 0; --n) {
    if (keys != nullptr && keys->size() < kMostKeptEvents) keys->push_back(any_key_press());
  }
}

void TerminalKeys::take(const TerminalEvent& event, std::vector<KeyEvent>* keys) {
  switch (event.kind) {
    case TerminalEvent::Kind::kKeyboardProtocolReply:
      if (!ending_) push_keyboard_flags();
      return;
    case TerminalEvent::Kind::kDeviceAttributesReply:
      note_answered();
      return;
    case TerminalEvent::Kind::kCursorPositionReply:
      // Some cursor reports have the same bytes as a key. Such a sequence counts as a key only
      // while no answer is owed; otherwise it settles one question.
      if (event.may_be_key && cursor_answers_owed_.load() <= 0) return take_key(event.key, keys);
      if (cursor_answers_owed_.load() > 0) cursor_answers_owed_.fetch_sub(1);
      if (on_cursor_position_) on_cursor_position_(event.row, event.column);
      return;
    case TerminalEvent::Kind::kKey:
      return take_key(event.key, keys);
  }
}

// With the protocol on, a character key's repeats arrive as its text again, like its press; the
// release in between tells them apart.
void TerminalKeys::take_key(KeyEvent key, std::vector<KeyEvent>* keys) {
  // Press "a" and its text is remembered; "a" again becomes a repeat; the release forgets it, so
  // the next "a" is a press. Once the list is full, further keys pass through untracked.
  if (pushed_ && key.arrow == Arrow::kNone && !key.text.empty()) {
    const auto held = std::find(held_texts_.begin(), held_texts_.end(), key.text);
    if (key.action == KeyAction::kRelease) {
      if (held != held_texts_.end()) held_texts_.erase(held);
    } else if (held != held_texts_.end()) {
      key.action = KeyAction::kRepeat;
    } else if (held_texts_.size() < kMostKeptEvents) {
      held_texts_.push_back(key.text);
    }
  }
  if (keys != nullptr && keys->size() < kMostKeptEvents) keys->push_back(std::move(key));
}

std::size_t TerminalKeys::read_now(std::span<char> buffer) {
  pollfd ready{terminal_.fd(), POLLIN, 0};
  const int polled = poll(&ready, 1, 0);
  if (polled < 0 && errno == EINTR) check_termination();
  if (polled <= 0) return 0;
  // Input that arrived before a hangup sets POLLIN too, so it is still read first.
  if ((ready.revents & POLLIN) == 0) terminal_gone();  // POLLHUP, POLLERR or POLLNVAL alone
  const ssize_t n = ::read(terminal_.fd(), buffer.data(), buffer.size());
  if (n > 0) return static_cast<std::size_t>(n);
  if (n < 0 && errno == EINTR) {
    check_termination();
    return 0;
  }
  if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return 0;
  // With VMIN and VTIME at 0 an empty read means no input yet; only together with POLLHUP does it
  // mean the end.
  if (n == 0 && (ready.revents & POLLHUP) == 0) return 0;
  terminal_gone();  // EIO: the terminal hung up
}

void TerminalKeys::wait_readable(std::int64_t deadline_ns) {
  // Wakes for the decoder's timeout too, so the caller's next read can resolve a lone Esc.
  deadline_ns = std::min(deadline_ns, decoder_.deadline_ns());
  // Once the run is ending, the signal that ends it is no reason to stop waiting for replies.
  std::array<pollfd, 3> ready{{{terminal_.fd(), POLLIN, 0},
                               {ending_ ? -1 : termination_wake_fd(), POLLIN, 0},
                               {pad_keys_ != nullptr ? pad_keys_->read_fd() : -1, POLLIN, 0}}};
  const int polled =
      poll(ready.data(), ready.size(), poll_timeout_ms(deadline_ns, clock_.now_ns()));
  if ((polled < 0 && errno == EINTR) || ready[1].revents != 0) check_termination();
}

void TerminalKeys::finish(std::int64_t deadline_ns) {
  ending_ = true;
  // The latest question gets its full answer time even if the caller's deadline is sooner.
  deadline_ns = std::max(deadline_ns, last_question_ns_.load() + kAnswerWaitNs);
  for (;;) {
    read_arrived(nullptr);
    if (!answers_owed() || clock_.now_ns() >= deadline_ns) return;
    wait_readable(deadline_ns);
  }
}

void TerminalKeys::push_keyboard_flags() {
  // One push at most, because the restore string pops a single entry.
  if (pushed_) return;
  pushed_ = true;
  terminal_.write_all(kPushKeyboardFlags);
  terminal_.set_keyboard_protocol_pushed(true);
}

void TerminalKeys::note_answered() {
  if (answered_) return;
  answered_ = true;
  if (log_ == nullptr) return;
  log_->line(pushed_ ? "terminal: kitty keyboard protocol, key releases reported"
                     : "terminal: no kitty keyboard protocol, key repeats stand for holds");
}

}  // namespace zorb::host
