/*
 * Forwards each screen call to the free function that draws it, on the one console held by
 * reference.
 */
#include "screens/screens.h"

#include "screens/intro.h"
#include "screens/quit_screen.h"
#include "screens/title_screen.h"

namespace zorb {

void Screens::run_intro() {
  // Unqualified, the name would find this member, which takes no argument, and not compile.
  zorb::run_intro(console_);
}

void Screens::run_title_screen() {
  zorb::run_title_screen(console_);
}

void Screens::run_quit_screen() {
  zorb::run_quit_screen(console_);
}

}  // namespace zorb
