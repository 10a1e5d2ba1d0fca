#pragma once

#include "console/console.h"
#include "console/input_devices.h"
#include "console/music_player.h"
#include "console/random.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "game/game_state.h"
#include "page/browser/page_clock.h"
#include "page/browser/page_keys.h"
#include "page/browser/page_services.h"
#include "page/pad_port.h"
#include "pixels/pixel_display.h"
#include "screens/screens.h"

namespace zorb::web {

// The canvas, through the page's script.
class CanvasFrames final : public host::FrameSink {
 public:
  void present(const std::uint8_t* rgba, const Picture& picture) override;
};

// Every service of one run of the game in the page, in the order they are made: the clock, the
// canvas and the text screen, sound, gamepads, keys and input, then the game's state and screens.
// One run is one program: "Play again" makes a new machine, as starting the program again does.
class PageMachine {
 public:
  PageMachine();
  PageMachine(const PageMachine&) = delete;
  PageMachine& operator=(const PageMachine&) = delete;

  // Starts the console services and shows the empty screen.
  void prepare();
  // Runs the game until an orderly end or a fatal error; returns the exit code.
  int run();
  // Waits until the player asks to play. After a run the last picture stays meanwhile, its
  // cursor blinking after an orderly end.
  void wait_for_start();

 private:
  int end_in_order(int exit_code);
  int report_fatal(int number, ErrorSite site);
  void prompt_for_key();

  PageClock clock_;
  CanvasFrames frames_;
  host::PixelDisplay display_;
  TextScreen screen_;
  PageToneSink tones_;
  MusicPlayer music_;
  PadPort pads_;
  PageServices services_;
  PageKeys keys_;
  InputDevices input_;
  RandomSource random_;
  GameState game_;
  Console console_;
  Screens screens_;
};

}  // namespace zorb::web
