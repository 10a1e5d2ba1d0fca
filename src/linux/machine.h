#pragma once

#include "console/console.h"
#include "console/hold_keys.h"
#include "console/input_devices.h"
#include "console/music_player.h"
#include "console/random.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "game/game_state.h"
#include "linux/audio/audio_output.h"
#include "linux/program.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/monotonic_clock.h"
#include "linux/system/run_log.h"
#include "ports/shell.h"
#include "screens/screens.h"

namespace zorb {

// Every service of one run, on the shell's devices, in the order they are made: the text
// screen, sound, input, then the game's state and screens. Destroyed in the reverse order. It
// starts the run, ends it in order or with the fatal report, and puts everything back.
class Machine {
 public:
  Machine(Shell& shell, host::MonotonicClock& clock, host::SdlSession& sdl);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs the game until an orderly end or a fatal error; returns the exit code.
  int run(const GameEntry& game);
  // The error number of a failed read of redirected standard input that ended the run, or 0;
  // the program frame reports it once the terminal is restored.
  int input_error() const { return input_error_; }
  // The input service's part in a hold of the run by the terminal's display, which only the
  // terminal's shell needs.
  HoldKeys& hold_keys() { return input_; }

 private:
  void start();
  int end_in_order(int exit_code, bool from_outside) noexcept;
  int report_fatal(int number, ErrorSite site) noexcept;
  void prompt_for_key();
  void take_outstanding_answers() noexcept;
  void shut_down() noexcept;

  Shell& shell_;
  host::MonotonicClock& clock_;
  host::SdlSession& sdl_;
  TextScreen screen_;
  host::AudioOutput audio_;
  MusicPlayer music_;
  InputDevices input_;
  RandomSource random_;
  GameState game_;
  Console console_;
  Screens screens_;
  bool shut_down_ = false;
  int input_error_ = 0;
};

}  // namespace zorb
