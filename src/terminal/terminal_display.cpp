#include "terminal/terminal_display.h"

#include <langinfo.h>
#include <poll.h>
#include <strings.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "linux/system/termination.h"
#include "linux/system/thread_name.h"
#include "terminal/line_feed_mode.h"
#include "vt/cursor_moves.h"
#include "vt/key_decoder.h"
#include "vt/size_notice.h"

namespace zorb::host {

namespace {

// A picture shown soon is on the terminal at the latest this long after, when no other picture
// took its place meanwhile.
constexpr std::int64_t kLongestDelayOfASoonPicture = 4 * kNanosPerMilli;
// While held, the size is looked at this often too, in case a resize signal never comes, and
// redirected input for its end.
constexpr int kHoldCheckMs = 250;
// After a key, sooner: a lone Esc is told from the start of a longer sequence only once nothing
// has followed it for the key decoder's timeout.
constexpr int kHoldAfterKeyMs =
    static_cast<int>(KeyDecoder::kEscapeTimeoutNs / kNanosPerMilli) + 10;
constexpr int kNeededRows = 25;
constexpr int kNeededCols = 80;

// A batch this small reaches the terminal in one read, which terminals take in whole before they
// draw again: it cannot show half done, and synchronized output's 16 bytes would be most of it.
constexpr std::size_t kLargestBareBatch = 256;
constexpr std::string_view kBeginBatch = "\x1b[?2026h";
constexpr std::string_view kEndBatch = "\x1b[?2026l";
constexpr std::string_view kClear = "\x1b[0m\x1b[2J";
// A box line (East Asian Ambiguous), written at the top left, then the question where the cursor
// stands.
constexpr std::string_view kAmbiguousWidthProbe = "\xe2\x94\x80\x1b[?6n";
constexpr int kColumnAfterANarrowProbe = 2;

bool fits(Terminal::Size size) {
  // An unknown size (a serial line, a pipe) is taken as big enough.
  return size.rows == 0 || (size.rows >= kNeededRows && size.cols >= kNeededCols);
}

}  // namespace

bool TerminalDisplay::locale_is_utf8() {
  const char* codeset = nl_langinfo(CODESET);
  return codeset != nullptr &&
         (strcasecmp(codeset, "UTF-8") == 0 || strcasecmp(codeset, "utf8") == 0);
}

bool TerminalDisplay::colorterm_is_truecolor(const char* colorterm) {
  if (colorterm == nullptr) return false;
  const std::string_view value = colorterm;
  return value == "truecolor" || value == "24bit";
}

TerminalDisplay::Options TerminalDisplay::options_from_environment() {
  return Options{locale_is_utf8(), colorterm_is_truecolor(std::getenv("COLORTERM"))};
}

TerminalDisplay::TerminalDisplay(Terminal& terminal, const Clock& clock, Options options)
    : terminal_(terminal),
      clock_(clock),
      encoder_(options.utf8, options.truecolor, line_feed_of_terminal(terminal.fd())) {}

TerminalDisplay::~TerminalDisplay() {
  stop_thread();
}

void TerminalDisplay::show(const Picture& picture) {
  std::unique_lock lock(mutex_);
  if (finished_) return;
  picture_ = picture;
  have_picture_ = true;
  note_blinking_locked();
  bring_up_to_date_locked();
  while (too_small_ && !finished_ && !hold_given_up_) {
    lock.unlock();
    const bool woken = wait_while_held();
    check_while_held();
    lock.lock();
    if (!woken) check_size_locked(false);
    bring_up_to_date_locked();
  }
  if (after_first_picture_ && !too_small_) std::exchange(after_first_picture_, nullptr)();
}

// True when woken by a resize. A key typed at the terminal ends the wait too, so that one that
// asks to leave is answered at once, and so does a signal that asks the run to end.
bool TerminalDisplay::wait_while_held() {
  std::array<pollfd, 3> ready{{{hold_wake_.read_fd(), POLLIN, 0},
                               {hold_keys_ != nullptr ? terminal_.fd() : -1, POLLIN, 0},
                               {termination_wake_fd(), POLLIN, 0}}};
  const int timeout_ms = key_came_while_held_ ? kHoldAfterKeyMs : kHoldCheckMs;
  const int woken = poll(ready.data(), ready.size(), timeout_ms);
  key_came_while_held_ = woken > 0 && ready[1].revents != 0;
  if (woken <= 0 || ready[0].revents == 0) return false;
  hold_wake_.take_wakeups();
  return true;
}

// Without the lock: the keys may be read, and the blink thread draws meanwhile.
void TerminalDisplay::check_while_held() {
  try {
    check_termination();
    if (hold_keys_ != nullptr) hold_keys_->check_keys_while_held();
  } catch (...) {
    std::lock_guard lock(mutex_);
    hold_given_up_ = true;
    throw;
  }
}

void TerminalDisplay::show_soon(const Picture& picture) {
  std::unique_lock lock(mutex_);
  if (!blink_thread_.joinable()) {
    lock.unlock();
    return show(picture);  // nothing would show it later
  }
  if (finished_) return;
  picture_ = picture;
  have_picture_ = true;
  note_blinking_locked();
  if (!present_due_ns_) {
    present_due_ns_ = clock_.now_ns() + kLongestDelayOfASoonPicture;
    blink_wake_.wake();
  }
}

void TerminalDisplay::release(int cursor_row, int cursor_col) {
  stop_thread();
  std::lock_guard lock(mutex_);
  finish_locked("\x1b[0m");
  const TerminalCursor cursor = terminal_cursor_locked(cursor_row, cursor_col);
  terminal_.set_exit_cursor(cursor.row, cursor.col);
}

void TerminalDisplay::place_cursor(int cursor_row, int cursor_col) {
  std::lock_guard lock(mutex_);
  const TerminalCursor cursor = terminal_cursor_locked(cursor_row, cursor_col);
  terminal_.write_all(absolute_move(cursor.row, cursor.col));
}

// The terminal cell of the program's cursor: at 40 columns a cell takes two terminal columns,
// and a cursor past the edge stands on the last one.
TerminalDisplay::TerminalCursor TerminalDisplay::terminal_cursor_locked(int row, int col) const {
  const int width = have_picture_ ? picture_.width : kTerminalColumns;
  return TerminalCursor{std::clamp(row, 1, kScreenRows),
                        terminal_column(width, std::clamp(col, 1, width))};
}

void TerminalDisplay::start_updates() {
  std::lock_guard lock(mutex_);
  if (blink_thread_.joinable() || finished_) return;
  stopping_.store(false);
  blink_thread_ = std::thread([this] { blink_loop(); });
}

void TerminalDisplay::call_after_first_picture(std::function<void()> action) {
  std::lock_guard lock(mutex_);
  after_first_picture_ = std::move(action);
}

void TerminalDisplay::ask_for_ambiguous_width(std::function<void()> asked) {
  std::lock_guard lock(mutex_);
  ask_for_width_ = true;
  width_asked_ = std::move(asked);
}

void TerminalDisplay::cursor_position_reported(int row, int column) {
  if (row != 1 || column != kColumnAfterANarrowProbe) return;
  std::lock_guard lock(mutex_);
  encoder_.take_every_glyph_as_one_column();
}

void TerminalDisplay::stop_updates() noexcept {
  stop_thread();
  std::lock_guard lock(mutex_);
  finish_locked("\x1b[0m\x1b[?7h");
}

void TerminalDisplay::notify_resize() noexcept {
  repaint();
}

void TerminalDisplay::repaint() noexcept {
  repaint_pending_.store(true);
  blink_wake_.wake();
  hold_wake_.wake();
}

void TerminalDisplay::tick(std::int64_t now_ns) {
  std::lock_guard lock(mutex_);
  blink_locked(now_ns);
}

// Whether the phase changed, and the picture with it.
bool TerminalDisplay::blink_locked(std::int64_t now_ns) {
  if (!blinking_.load() || blink_.shown_at(now_ns) == blink_shown_) return false;
  blink_shown_ = !blink_shown_;
  bring_up_to_date_locked();
  return true;
}

// The blink thread sleeps without a deadline while nothing blinks; a picture that blinks wakes it,
// in its shown phase, its phases counted from now.
void TerminalDisplay::note_blinking_locked() {
  const bool blinks = picture_.has_blinking_cells();
  if (blinking_.exchange(blinks) == blinks) return;
  blink_shown_ = true;
  if (!blinks) return;
  blink_.since_ns = clock_.now_ns();
  blink_wake_.wake();
}

void TerminalDisplay::blink_loop() {
  block_async_signals();
  name_this_thread("zorb-display");
  while (!stopping_.load()) {
    blink_wake_.wait_ns(wait_ns());
    if (stopping_.load()) return;
    try {
      const std::int64_t now_ns = clock_.now_ns();
      std::lock_guard lock(mutex_);
      if (blink_locked(now_ns)) continue;
      // Woken for a repaint, or for a picture shown soon that is due; otherwise it waits on.
      if (repaint_pending_.load() || (present_due_ns_ && now_ns >= *present_due_ns_)) {
        bring_up_to_date_locked();
      }
    } catch (...) {
      return;  // the terminal went away: the game thread ends the run at its next write
    }
  }
}

// Until the blink's next phase, or the picture shown soon, whichever comes first; -1: no limit.
std::int64_t TerminalDisplay::wait_ns() {
  std::lock_guard lock(mutex_);
  const std::int64_t now_ns = clock_.now_ns();
  std::int64_t until_ns = blinking_.load() ? blink_.next_change_after(now_ns) : kNoDeadline;
  if (present_due_ns_) until_ns = std::min(until_ns, *present_due_ns_);
  if (until_ns == kNoDeadline) return -1;
  return std::max<std::int64_t>(0, until_ns - now_ns);
}

void TerminalDisplay::stop_thread() noexcept {
  if (!blink_thread_.joinable()) return;
  stopping_.store(true);
  blink_wake_.wake();
  blink_thread_.join();
}

// Blinking cells in their shown phase, then the trailer; nothing is drawn afterwards.
void TerminalDisplay::finish_locked(std::string_view trailer) noexcept {
  if (finished_) return;
  try {
    blink_shown_ = true;
    bring_up_to_date_locked();
    terminal_.write_all(trailer);
  } catch (...) {
    // The terminal is gone; the end goes on without it.
  }
  finished_ = true;
}

void TerminalDisplay::bring_up_to_date_locked() {
  if (finished_) return;
  present_due_ns_.reset();
  if (repaint_pending_.exchange(false)) check_size_locked(true);
  if (too_small_ || !have_picture_) return;
  std::string batch;
  if (needs_clear_) {
    // The question's glyph goes with the clear: no one sees it.
    if (std::exchange(ask_for_width_, false)) {
      batch += absolute_move(1, 1);
      batch += kAmbiguousWidthProbe;
      if (width_asked_) width_asked_();
    }
    // Clears beyond the picture too, so a larger terminal shows blank around it.
    batch += kClear;
    encoder_.forget();
    needs_clear_ = false;
  }
  lay_out(picture_, blink_shown_, grid_);
  encoder_.encode(grid_, batch);
  write_batch(batch);
}

// forced: after a resize signal or a stop, when the terminal may show anything.
void TerminalDisplay::check_size_locked(bool forced) {
  const Terminal::Size size = terminal_.size();
  if (!fits(size)) {
    const bool moved = size.rows != notice_size_.rows || size.cols != notice_size_.cols;
    if (forced || !too_small_ || moved) draw_notice_locked(size);
    too_small_ = true;
    return;
  }
  if (forced || too_small_) needs_clear_ = true;
  too_small_ = false;
}

void TerminalDisplay::draw_notice_locked(Terminal::Size size) {
  notice_size_ = size;
  const std::vector<std::string> lines = size_notice_lines(size.rows, size.cols);
  const int count = static_cast<int>(lines.size());
  std::string batch(kClear);
  for (int at = 0; at < count; ++at) {
    const std::string& text = lines[static_cast<std::size_t>(at)];
    batch += absolute_move((size.rows - count) / 2 + 1 + at,
                           (size.cols - static_cast<int>(text.size())) / 2 + 1);
    batch += text;
  }
  write_batch(batch);
  encoder_.forget();
  needs_clear_ = true;
}

// One write, in synchronized output unless it is small.
void TerminalDisplay::write_batch(std::string& batch) {
  if (batch.empty()) return;  // nothing changed: nothing is written
  if (batch.size() > kLargestBareBatch) {
    batch.insert(0, kBeginBatch);
    batch += kEndBatch;
  }
  terminal_.write_all(batch);
}

}  // namespace zorb::host
