#pragma once

#include <string_view>

#include "console/display.h"
#include "console/input_devices.h"
#include "console/joystick_port.h"
#include "console/key_source.h"
#include "console/text_screen.h"
#include "main/console_flags.h"

namespace zorb {

// What differs between the front ends of a run (the terminal, a window): where the picture shows,
// where the keys and the joysticks come from, where a fatal report goes, and what the front end
// does as the run starts and ends. The program frame (Machine) owns the console services and
// calls these at fixed points, on the game thread but for the *_from_signal hooks. One instance
// for the run, made before the Machine and destroyed after it.
class ConsoleHost {
 public:
  virtual ~ConsoleHost() = default;

  virtual Display& display() = 0;
  virtual KeySource& keys() = 0;
  virtual JoystickPort& joystick() = 0;
  // Whether standard input and standard output are this front end's console: the fatal report
  // prompts for a key only when both are.
  virtual ConsoleFlags flags() const = 0;

  // The console services are up: the front end begins its own work (blinking, gamepads) and
  // may take keys from the input service while it holds the run.
  virtual void start(InputDevices& input) = 0;
  // The fatal report: the game's drawing stops and the text is written where the console's output
  // goes, from the program's cursor on, as the terminal would show it.
  virtual void write_report(const TextScreen& screen, std::string_view text) = 0;
  // Further console output after the report: the prompt and its line ends.
  virtual void write_console(std::string_view text) = 0;
  // The orderly end: the last picture stays, the cursor where the screen's cursor stands, or
  // when a signal or the end of redirected input ended the run, on a fresh line below the
  // picture.
  virtual void release(const TextScreen& screen, bool from_outside) = 0;
  // From here on, output the front end cannot deliver is given up after a short time.
  virtual void begin_ending() noexcept = 0;
  // Everything the front end started is stopped and its device handed back.
  virtual void shut_down() noexcept = 0;

  // From signal handlers, so async-signal-safe: a crash, a stop or a second request to end
  // (the device in its own modes again at once), the continuation after a stop, and a resize.
  virtual void restore_from_signal() noexcept {}
  virtual void resume_from_signal() noexcept {}
  virtual void repaint_from_signal() noexcept {}
};

}  // namespace zorb
