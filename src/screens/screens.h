#pragma once

#include "console/console.h"
#include "game/front_end.h"

namespace zorb {

// The front-end screens on the program's one console, for main_sequence.
class Screens final : public FrontEnd {
 public:
  explicit Screens(Console& console) : console_(console) {}

  void run_intro() override;
  void run_title_screen() override;
  [[noreturn]] void run_quit_screen() override;

 private:
  Console& console_;
};

}  // namespace zorb
