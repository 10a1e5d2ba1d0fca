// The shell port: the devices and system hooks a front end hands the run frame.
#pragma once

#include <string_view>

#include "ports/clock.h"
#include "ports/console_flags.h"
#include "ports/display.h"
#include "ports/joystick_port.h"
#include "ports/key_source.h"
#include "ports/system_hooks.h"
#include "ports/tone_sink.h"

namespace zorb {

// What the run frame makes the console services on: where the picture shows, where the keys come
// from, where the speaker is heard, the run's clock, and which standard streams are the console.
// The joysticks are not among them: the frame owns the game port and hands it to the shell's
// start, so that every joystick source of the run feeds the one port.
struct Devices {
  Display& display;
  KeySource& keys;
  ToneSink& tones;
  Clock& clock;
  ConsoleFlags flags;
};

// A front end as the run frame sees it: its devices, its system hooks, where a fatal report goes,
// and what it does as the run starts and ends. The frame owns the console services and calls
// these at fixed points, on the game thread. One instance for the run, made before the frame and
// destroyed after it.
class Shell {
 public:
  virtual ~Shell() = default;

  virtual Devices devices() = 0;
  virtual SystemHooks& system() = 0;

  // The console services are up: the shell begins its own work (blinking, gamepads), its
  // joysticks sending their events to `joysticks` until shut_down().
  virtual void start(JoystickPort& joysticks) = 0;
  // The fatal report: the game's drawing stops and the text is written where the console's output
  // goes, from the program's cursor on (rows and columns from 1), as the terminal would show it.
  virtual void write_report(int cursor_row, int cursor_col, std::string_view text) {
    static_cast<void>(cursor_row);
    static_cast<void>(cursor_col);
    write_console(text);
  }
  // Further console output after the report: the prompt and its line ends.
  virtual void write_console(std::string_view text) = 0;
  // The orderly end: the last picture stays, the cursor where the screen's cursor stands, or
  // when a signal or the end of redirected input ended the run, on a fresh line below the
  // picture.
  virtual void release(int cursor_row, int cursor_col, bool from_outside) = 0;
  // From here on, output the shell cannot deliver is given up after a short time.
  virtual void begin_ending() noexcept {}
  // Everything the shell started is stopped, the sound output closed and the devices handed
  // back.
  virtual void shut_down() noexcept = 0;
};

}  // namespace zorb
