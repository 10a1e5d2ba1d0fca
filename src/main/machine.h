#pragma once

#include <memory>

#include "console/console.h"
#include "console/display.h"
#include "console/input_devices.h"
#include "console/key_source.h"
#include "console/music_player.h"
#include "console/random.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "game/game_state.h"
#include "host/audio_output.h"
#include "host/gamepads.h"
#include "host/monotonic_clock.h"
#include "host/sdl_session.h"
#include "host/terminal.h"
#include "host/terminal_display.h"
#include "main/console_flags.h"
#include "main/program.h"
#include "screens/screens.h"

namespace zorb {

// Every service of one run, wired to the real devices, in the order they are made: the clock,
// the display and the text screen, sound, gamepads, keys and input, then the game's state and
// screens. Destroyed in the reverse order.
class Machine {
 public:
  // terminal: taken over already, or nullptr when the process has no terminal.
  Machine(host::Terminal* terminal, ConsoleFlags flags);
  ~Machine();
  Machine(const Machine&) = delete;
  Machine& operator=(const Machine&) = delete;

  // Runs the game until an orderly end or a fatal error; returns the exit code.
  int run(const GameEntry& game);

 private:
  void start();
  int end_in_order(int exit_code) noexcept;
  int report_fatal(int number, ErrorSite site) noexcept;
  void write_report(int number, ErrorSite site);
  void prompt_for_key();
  void move_terminal_cursor_to_program_cursor();
  void shut_down() noexcept;

  host::Terminal* terminal_;
  ConsoleFlags flags_;
  host::MonotonicClock clock_;
  std::unique_ptr<host::TerminalDisplay> terminal_display_;
  NullDisplay null_display_;
  TextScreen screen_;
  host::SdlSession sdl_;
  host::AudioOutput audio_;
  MusicPlayer music_;
  host::Gamepads gamepads_;
  std::unique_ptr<KeySource> keys_;
  InputDevices input_;
  RandomSource random_;
  GameState game_;
  Console console_;
  Screens screens_;
  bool shut_down_ = false;
};

}  // namespace zorb
