#pragma once

#include <windows.h>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

#include "ports/clock.h"
#include "ports/display.h"
#include "vt/terminal_grid.h"
#include "windows/console/console_canvas.h"

namespace zorb::windows {

// The text screen in the console, on one of its canvases: laid out as on a terminal (40 columns
// take two console columns a cell), only what changed written. Blinking (glyph, then background
// only) runs on a thread of its own on the program's clock. While the console's window is
// smaller than 80 x 25, a notice asks for more and show() holds the run until it fits. The
// console's modes must have been taken over.
class ConsoleDisplay final : public Display {
 public:
  // output: the screen buffer the canvas draws on, whose window's size is looked at.
  ConsoleDisplay(std::unique_ptr<ConsoleCanvas> canvas, HANDLE output, const Clock& clock);
  ~ConsoleDisplay() override;
  ConsoleDisplay(const ConsoleDisplay&) = delete;
  ConsoleDisplay& operator=(const ConsoleDisplay&) = delete;

  // Holds while the console is too small, calling the hold's check (which waits a little for
  // keys and may end the run by throwing) until it fits.
  void show(const Picture& picture) override;
  // Set before the first show(), or never (then nothing holds).
  void set_hold_check(std::function<void()> check) { hold_check_ = std::move(check); }
  // The final picture, blinking cells in their shown phase, and the cursor at the given cell.
  void release(int cursor_row, int cursor_col) override;

  void start_updates();
  // Stops blinking and shows blinking cells in their shown phase, so that a report can be written
  // from the cursor, which is placed at the given cell.
  void stop_updates(int cursor_row, int cursor_col) noexcept;
  // The console's size changed: everything is written again.
  void repaint();

 private:
  void blink_loop();
  void bring_up_to_date_locked();
  void check_size_locked();
  void note_blinking_locked();
  void stop_thread() noexcept;
  void finish_locked(int cursor_row, int cursor_col) noexcept;

  std::unique_ptr<ConsoleCanvas> canvas_;
  HANDLE output_;
  const Clock& clock_;
  std::function<void()> hold_check_;
  bool too_small_ = false;
  bool hold_given_up_ = false;
  ConsoleSize notice_size_;
  std::mutex mutex_;
  std::condition_variable wake_;
  Picture picture_;
  host::TerminalGrid grid_{};
  bool have_picture_ = false;
  bool blinking_ = false;
  bool blink_shown_ = true;
  BlinkPhases blink_;
  bool stopping_ = false;
  bool finished_ = false;
  std::thread blink_thread_;
};

}  // namespace zorb::windows
