#pragma once

namespace zorb {

// The screens around play, which main_sequence runs between games. They live in the layer above
// the game; the program frame hands them in.
class ScreensAroundPlay {
 public:
  virtual ~ScreensAroundPlay() = default;
  virtual void run_intro() = 0;
  // Returns once a key was pressed, with the screen 80 columns wide.
  virtual void run_title_screen() = 0;
  // Shows the quit screen and ends the program; never returns.
  [[noreturn]] virtual void run_quit_screen() = 0;
};

}  // namespace zorb
