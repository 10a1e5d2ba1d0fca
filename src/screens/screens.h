#pragma once

#include "console/console.h"
#include "game/screens_around_play.h"

namespace zorb {

// The screens around play on the program's one console, for main_sequence.
class Screens final : public ScreensAroundPlay {
 public:
  explicit Screens(Console& console) : console_(console) {}

  void run_intro() override;
  void run_title_screen() override;
  [[noreturn]] void run_quit_screen() override;

 private:
  Console& console_;
};

}  // namespace zorb
