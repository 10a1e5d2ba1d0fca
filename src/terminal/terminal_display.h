#pragma once

#include <atomic>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "linux/system/wake_pipe.h"
#include "ports/clock.h"
#include "ports/display.h"
#include "terminal/hold_keys.h"
#include "terminal/terminal.h"
#include "vt/frame_encoder.h"
#include "vt/terminal_grid.h"

namespace zorb::host {

struct TerminalDisplayOptions {
  bool utf8 = true;        // glyphs as UTF-8; otherwise ASCII look-alikes
  bool truecolor = false;  // CGA colours as 24-bit SGR; otherwise the 16 ANSI colours
};

// The text screen on the controlling terminal's main screen: only cells that differ from what the
// terminal shows are written, one write per batch, inside synchronized output unless the batch is
// small enough to reach the terminal in one read. Blinking is done
// here (glyph, then background only, about a quarter second each, on the program's clock) by a
// thread of its own, which also repaints after a resize. While the terminal is smaller than 80 x 25
// a notice asks for more and show() holds until it fits. The terminal must have been taken over.
class TerminalDisplay final : public Display {
 public:
  using Options = TerminalDisplayOptions;

  // Decided by the program frame at start. locale_is_utf8() needs setlocale(LC_CTYPE, "") first.
  static bool locale_is_utf8();
  static bool colorterm_is_truecolor(const char* colorterm);  // COLORTERM: truecolor or 24bit
  static Options options_from_environment();

  // The blink's phases and the time a picture shown soon may take are on the clock.
  TerminalDisplay(Terminal& terminal, const Clock& clock, Options options);
  ~TerminalDisplay() override;  // stops the blink thread
  TerminalDisplay(const TerminalDisplay&) = delete;
  TerminalDisplay& operator=(const TerminalDisplay&) = delete;

  // Game thread. Holds while the terminal is too small; a termination signal then ends the hold
  // through check_termination(), and a key that asks to leave through the hold keys. Once a
  // hold has ended that way, nothing holds again. Throws ProgramEnd(129) when the terminal went
  // away.
  void show(const Picture& picture) override;
  // Looked at while the run is held; set before the first show(), or never.
  void set_hold_keys(HoldKeys* keys) { hold_keys_ = keys; }
  // Game thread: the blink thread writes the picture 4 ms later unless show() came first.
  void show_soon(const Picture& picture) override;
  // The final picture, blinking cells in their shown phase, SGR 0; the Terminal's restore then
  // leaves its cursor at the given cell. Nothing is drawn after it.
  void release(int cursor_row, int cursor_col) override;
  // Moves the terminal's cursor to the program's cursor cell, so that what is written next to
  // the terminal (a fatal report) starts there. Call after stop_updates().
  void place_cursor(int cursor_row, int cursor_col);

  // Starts the blink thread (which blocks the asynchronous signals first).
  void start_updates();
  // Called once, on the game thread, right after the first picture is written: work that would
  // slow the first picture down waits for it. A run held by the notice asking for a larger
  // terminal is not under way yet, so the work waits for the hold to end, and the held run stays
  // idle.
  void call_after_first_picture(std::function<void()> action);
  // Asks the terminal, within the first picture, where a glyph of ambiguous width leaves the
  // cursor (DECXCPR); only when the terminal's answers are read: see cursor_position_reported().
  // `asked` is called when the question goes out, which is when its answer becomes owed.
  void ask_for_ambiguous_width(std::function<void()> asked = {});
  // The terminal's answer: one column on means such glyphs are drawn one column wide, so the
  // column after every glyph is known from then on. Other positions change nothing.
  void cursor_position_reported(int row, int column);
  // Stops the blink thread and the repaints, shows blinking cells in their shown phase and puts
  // SGR and autowrap back, so that a report can be written below the picture.
  void stop_updates() noexcept;

  // Async-signal-safe (SIGWINCH): the size is checked again and everything repainted.
  void notify_resize() noexcept;
  // Async-signal-safe (SIGCONT): everything is repainted.
  void repaint() noexcept;

  // Shows the blink's phase at now_ns on the clock: the blink thread calls it as each phase ends.
  void tick(std::int64_t now_ns);

 private:
  struct TerminalCursor {
    int row;
    int col;
  };
  TerminalCursor terminal_cursor_locked(int row, int col) const;

  void blink_loop();
  bool blink_locked(std::int64_t now_ns);
  std::int64_t wait_ns();
  void note_blinking_locked();
  void stop_thread() noexcept;
  void bring_up_to_date_locked();
  void check_size_locked(bool forced);
  void draw_notice_locked(Terminal::Size size);
  bool wait_while_held();
  void check_while_held();
  void write_batch(std::string& batch);
  void finish_locked(std::string_view trailer) noexcept;

  Terminal& terminal_;
  const Clock& clock_;
  std::mutex mutex_;  // guards everything below but the atomics
  FrameEncoder encoder_;
  Picture picture_;
  TerminalGrid grid_{};
  bool have_picture_ = false;
  BlinkPhases blink_;  // from when the picture began to blink
  bool blink_shown_ = true;
  bool needs_clear_ = true;
  bool too_small_ = false;
  bool ask_for_width_ = false;  // with the next batch
  std::function<void()> width_asked_;
  std::optional<std::int64_t> present_due_ns_;  // of a picture shown soon
  bool finished_ = false;
  bool hold_given_up_ = false;  // the run is ending: a too small terminal holds it no more
  HoldKeys* hold_keys_ = nullptr;
  bool key_came_while_held_ = false;  // the game thread's own
  Terminal::Size notice_size_;
  std::function<void()> after_first_picture_;
  std::atomic<bool> repaint_pending_{true};
  std::atomic<bool> stopping_{false};
  std::atomic<bool> blinking_{false};  // the picture has blinking cells
  WakePipe blink_wake_;
  WakePipe hold_wake_;
  std::thread blink_thread_;
};

}  // namespace zorb::host
