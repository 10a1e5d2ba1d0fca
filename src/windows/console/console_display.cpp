#include "windows/console/console_display.h"

#include <algorithm>
#include <chrono>
#include <utility>

#include "vt/size_notice.h"

namespace zorb::windows {

namespace {

constexpr int kNeededRows = 25;
constexpr int kNeededCols = 80;

bool fits(ConsoleSize size) {
  // A size that cannot be told is taken as big enough.
  return size.rows == 0 || (size.rows >= kNeededRows && size.cols >= kNeededCols);
}

}  // namespace

ConsoleDisplay::ConsoleDisplay(std::unique_ptr<ConsoleCanvas> canvas, HANDLE output,
                               const Clock& clock)
    : canvas_(std::move(canvas)), output_(output), clock_(clock) {}

ConsoleDisplay::~ConsoleDisplay() {
  stop_thread();
}

void ConsoleDisplay::show(const Picture& picture) {
  std::unique_lock lock(mutex_);
  if (finished_) return;
  picture_ = picture;
  have_picture_ = true;
  note_blinking_locked();
  check_size_locked();
  bring_up_to_date_locked();
  // Without the lock: the check reads keys, whose size changes repaint. Once it has ended the
  // run, the end's own pictures are not held.
  while (too_small_ && hold_check_ && !finished_ && !hold_given_up_) {
    lock.unlock();
    try {
      hold_check_();
    } catch (...) {
      lock.lock();
      hold_given_up_ = true;
      throw;
    }
    lock.lock();
    check_size_locked();
    bring_up_to_date_locked();
  }
}

void ConsoleDisplay::release(int cursor_row, int cursor_col) {
  stop_thread();
  std::lock_guard lock(mutex_);
  finish_locked(cursor_row, cursor_col);
}

void ConsoleDisplay::start_updates() {
  std::lock_guard lock(mutex_);
  if (blink_thread_.joinable() || finished_) return;
  stopping_ = false;
  blink_thread_ = std::thread([this] { blink_loop(); });
}

void ConsoleDisplay::stop_updates(int cursor_row, int cursor_col) noexcept {
  stop_thread();
  std::lock_guard lock(mutex_);
  finish_locked(cursor_row, cursor_col);
}

void ConsoleDisplay::repaint() {
  std::lock_guard lock(mutex_);
  if (finished_) return;
  canvas_->forget();
  notice_size_ = ConsoleSize{};
  check_size_locked();
  bring_up_to_date_locked();
}

// The notice while the window is too small, drawn again when its size changes; once it fits, the
// picture is drawn whole.
void ConsoleDisplay::check_size_locked() {
  const ConsoleSize size = console_window_size(output_);
  if (fits(size)) {
    if (too_small_) canvas_->forget();
    too_small_ = false;
    return;
  }
  if (!too_small_ || size != notice_size_) {
    canvas_->draw_notice(host::size_notice_lines(size.rows, size.cols), size.rows, size.cols);
    notice_size_ = size;
  }
  too_small_ = true;
}

// A picture that begins to blink shows its glyphs first, its phases counted from now.
void ConsoleDisplay::note_blinking_locked() {
  const bool blinks = picture_.has_blinking_cells();
  if (blinks == blinking_) return;
  blinking_ = blinks;
  blink_shown_ = true;
  if (!blinks) return;
  blink_.since_ns = clock_.now_ns();
  wake_.notify_all();
}

void ConsoleDisplay::blink_loop() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (!blinking_) {
      wake_.wait(lock);
      continue;
    }
    const std::int64_t now_ns = clock_.now_ns();
    if (blink_.shown_at(now_ns) != blink_shown_) {
      blink_shown_ = !blink_shown_;
      bring_up_to_date_locked();
      continue;
    }
    wake_.wait_for(lock, std::chrono::nanoseconds(blink_.next_change_after(now_ns) - now_ns));
  }
}

void ConsoleDisplay::stop_thread() noexcept {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    wake_.notify_all();
  }
  if (blink_thread_.joinable()) blink_thread_.join();
}

void ConsoleDisplay::finish_locked(int cursor_row, int cursor_col) noexcept {
  if (finished_) return;
  try {
    blink_shown_ = true;
    bring_up_to_date_locked();
    const int width = have_picture_ ? picture_.width : host::kTerminalColumns;
    canvas_->place_cursor(std::clamp(cursor_row, 1, kScreenRows),
                          terminal_column(width, std::clamp(cursor_col, 1, width)));
  } catch (...) {
    // Out of memory at the very end: the console's modes are restored all the same.
  }
  finished_ = true;
}

void ConsoleDisplay::bring_up_to_date_locked() {
  if (finished_ || !have_picture_ || too_small_) return;
  host::lay_out(picture_, blink_shown_, grid_);
  canvas_->draw(grid_);
}

}  // namespace zorb::windows
