#include "screens/title_screen.h"

#include <array>
#include <string_view>

namespace zorb {

namespace {

// One line of the pass: the empty rows before it, its text, the empty rows after it. The empty
// rows take no colour of their own, so each pass draws exactly one colour per line.
struct TitleLine {
  int blanks_before;
  std::string_view text;
  int blanks_after;
};

constexpr std::array<TitleLine, 14> kTitleLines = {{
    {0, " Quillfen presents:", 0},
    {0, "     -=< Zorbellion! >=-", 0},
    {0, "            (a FREEWARE game)", 0},
    {1, " They're green with one eye!", 0},
    {0, "   They come from the planet mars!", 0},
    {0, "     They want all of our chickens!", 0},
    {0, "       You must stop them by yourself!", 0},
    {0, "         This must be your lucky day!", 2},
    {1, "      >>> Joystick is required! <<<", 0},
    {1, "    Button(1)  =  Plasmaquantumlaser", 0},
    {0, "    Button(2)  =  Ultramongodisrupter", 0},
    {0, "    [Space]    =  Supermegaultacannon", 0},
    {1, "             Press [E] to quit.", 1},
    {2, "         Press any key to start!", 0},
}};

// Colour 0 would hide a line on the black background, so draws run from 1.
constexpr std::int16_t kColourChoices = 15;

void blank_lines(TextScreen& screen, int count) {
  for (int i = 0; i < count; ++i) screen.write_line("");
}

void draw_pass(Console& console) {
  TextScreen& screen = console.screen;
  bool first = true;
  for (const TitleLine& line : kTitleLines) {
    screen.set_colors(console.random.random_int(kColourChoices), 0);
    if (first) screen.set_cursor(1, 1);
    first = false;
    blank_lines(screen, line.blanks_before);
    screen.write_line(line.text);
    blank_lines(screen, line.blanks_after);
  }
}

}  // namespace

void run_title_screen(Console& console) {
  console.screen.clear_screen();
  console.screen.set_width(40);
  for (;;) {
    draw_pass(console);
    pause_for(console, kTitlePassPause);
    if (!console.controls.read_key().empty()) break;
  }
  console.screen.set_width(80);
}

}  // namespace zorb
