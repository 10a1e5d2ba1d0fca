#pragma once

#include <functional>

#include "console/console.h"
#include "console/game_port.h"
#include "console/input_devices.h"
#include "console/music_player.h"
#include "console/random.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "game/game_state.h"
#include "game/screens_around_play.h"
#include "ports/shell.h"
#include "screens/screens.h"

namespace zorb {

// What a run plays: main_sequence, or in tests a stand-in that fails or ends on cue.
using GameEntry = std::function<void(Console&, GameState&, ScreensAroundPlay&)>;

// The program frame of every front end: every service of one run, made on the shell's devices in
// the order the machine needs them (the text screen, sound, the game port and input, then the
// game's state and screens, destroyed in the reverse order), the start of the run, and its two ways
// out: the orderly end and the fatal report with its prompt. It makes no system call: what the
// system does around the run is the shell's.
class RunFrame {
 public:
  explicit RunFrame(Shell& shell);
  ~RunFrame();
  RunFrame(const RunFrame&) = delete;
  RunFrame& operator=(const RunFrame&) = delete;

  // Runs the game until an orderly end or a fatal error; returns the exit code: the one the end
  // asked for, 255 after the fatal report.
  int run(const GameEntry& game);
  // The error number of a failed read of redirected standard input that ended the run, or 0;
  // reported by the front end once its device is handed back.
  int input_error() const { return input_error_; }

 private:
  void start();
  int end_in_order(int exit_code, bool from_outside) noexcept;
  int report_fatal(int number, ErrorSite site) noexcept;
  void prompt_for_key();
  void shut_down() noexcept;

  Shell& shell_;
  Devices devices_;
  TextScreen screen_;
  MusicPlayer music_;
  GamePort game_port_;
  InputDevices input_;
  RandomSource random_;
  GameState game_;
  Console console_;
  Screens screens_;
  bool shut_down_ = false;
  int input_error_ = 0;
};

}  // namespace zorb
