#pragma once

#include <exception>
#include <memory>
#include <string_view>

#include "frame/startup_failures.h"
#include "terminal/terminal_lock.h"

namespace zorb::host {

// Another instance of the program holds the terminal already.
class TerminalInUse : public std::exception {
 public:
  const char* what() const noexcept override {
    return "this terminal is in use by another zorbellion";
  }
};

// A write gave up: the terminal took no output while the run was ending.
class OutputAbandoned : public std::exception {
 public:
  const char* what() const noexcept override { return "terminal output abandoned"; }
};

// The controlling terminal (/dev/tty), shared by the display and the keyboard. One instance for
// the whole run. take_over() puts it into raw mode (no echo, no canonical mode, no ISIG, no flow
// control, no CR/NL translation of input, VMIN=0, VTIME=0) with the cursor hidden and autowrap
// off; restore() puts back what it found. The restore string is precomputed so that a signal
// handler can write it.
class Terminal {
 public:
  // nullptr when the process has no controlling terminal (then the display is null).
  static std::unique_ptr<Terminal> open_controlling();
  explicit Terminal(int fd);  // takes ownership of fd
  ~Terminal();                // restores if still taken over
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;

  // Throws StartupFailure, after putting back whatever it had changed, and TerminalInUse,
  // before changing anything, when another instance holds the terminal. signal_keys: the keys
  // come from elsewhere (redirected standard input), so Ctrl+C, Ctrl+\ and Ctrl+Z keep sending
  // their signals, the one way out from the keyboard.
  void take_over(bool signal_keys = false);
  void restore();  // idempotent; leaves the cursor where set_exit_cursor said
  // Async-signal-safe: one write of the precomputed string, then tcsetattr, then the input left
  // unread is discarded. resume() takes the terminal over again afterwards (SIGTSTP, SIGCONT).
  void restore_from_signal() noexcept;
  // After SIGCONT: raw mode and the modes again (and the keyboard protocol, if it was pushed).
  // Async-signal-safe; does nothing unless the terminal was taken over.
  void resume() noexcept;

  // One write() loop of the whole batch; throws ProgramEnd(129) when the terminal went away.
  // While the terminal takes no output (flow control, a stalled connection) it waits, checking
  // for a termination signal (host/system/termination.h): the game thread then ends the run, any
  // other thread's write throws OutputAbandoned. Once the run is ending, writes give up with
  // OutputAbandoned at the ending's deadline.
  void write_all(std::string_view bytes);
  // The run is ending: from now on output that the terminal does not take within a short time
  // is given up, so that a terminal that stopped reading cannot keep the program alive.
  void begin_ending() noexcept;
  int fd() const { return fd_; }

  struct Size {
    int rows = 0;
    int cols = 0;
  };
  Size size() const;  // TIOCGWINSZ; 0 x 0 when unknown

  // The kitty keyboard flags were pushed, so every restore pops them (CSI < u) and resume()
  // pushes them again.
  void set_keyboard_protocol_pushed(bool pushed);
  // Where the restore leaves the terminal's cursor (1-based; a column past 80 shows at 80).
  // Until one of these is called the restore leaves the cursor where it is.
  void set_exit_cursor(int row, int col);
  // The restore leaves the cursor on a fresh line below the 25 rows of the picture, where a
  // command shell's prompt does not land on what the program drew (an end by a signal).
  void set_exit_below_picture();
  void set_exit_cursor_unmoved();

 private:
  struct State;
  void rebuild_restore_string();
  void wait_writable();
  int fd_;
  TerminalLock lock_;
  std::unique_ptr<State> state_;
};

}  // namespace zorb::host
