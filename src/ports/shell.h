// The shell port: the devices and system hooks a front end hands the run frame.
#pragma once

#include <string_view>

#include "ports/console_flags.h"
#include "ports/display.h"
#include "ports/joystick_port.h"
#include "ports/key_source.h"

namespace zorb {

// A front end as the run frame sees it: the devices it provides (where the picture shows, where
// the keys and the joysticks come from), where a fatal report goes, and what it does as the run
// starts and ends. The frame owns the console services and calls these at fixed points, on the
// game thread but for the *_from_signal hooks. One instance for the run, made before the frame's
// services and destroyed after them.
class Shell {
 public:
  virtual ~Shell() = default;

  virtual Display& display() = 0;
  virtual KeySource& keys() = 0;
  virtual JoystickPort& joystick() = 0;
  virtual ConsoleFlags flags() const = 0;

  // The console services are up: the shell begins its own work (blinking, gamepads).
  virtual void start() = 0;
  // The fatal report: the game's drawing stops and the text is written where the console's output
  // goes, from the program's cursor on (rows and columns from 1), as the terminal would show it.
  virtual void write_report(int cursor_row, int cursor_col, std::string_view text) = 0;
  // Further console output after the report: the prompt and its line ends.
  virtual void write_console(std::string_view text) = 0;
  // The orderly end: the last picture stays, the cursor where the screen's cursor stands, or
  // when a signal or the end of redirected input ended the run, on a fresh line below the
  // picture.
  virtual void release(int cursor_row, int cursor_col, bool from_outside) = 0;
  // From here on, output the shell cannot deliver is given up after a short time.
  virtual void begin_ending() noexcept = 0;
  // Everything the shell started is stopped and its device handed back.
  virtual void shut_down() noexcept = 0;

  // From signal handlers, so async-signal-safe: a crash, a stop or a second request to end
  // (the device in its own modes again at once), the continuation after a stop, and a resize.
  virtual void restore_from_signal() noexcept {}
  virtual void resume_from_signal() noexcept {}
  virtual void repaint_from_signal() noexcept {}
};

}  // namespace zorb
