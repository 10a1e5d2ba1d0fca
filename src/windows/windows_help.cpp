/*
 * Builds the --help text of the Windows program by handing three pieces of fixed wording to the
 * shared help_text() and returning the string it gives. Nothing is looked up or printed here, so
 * the caller decides where the text goes.
 */
#include "windows/windows_help.h"

#include "frame/command_line.h"

namespace zorb::windows {

std::string windows_help_text() {
  // The parts go by position: leaving the title screen and playing again, then the options with
  // the notes on Ctrl+C and redirected input, then the exit status. The lines are broken by hand,
  // and wrapped option text is indented by 15 columns to stand under the first line's text. The
  // exit codes are only described here, so a change to them in the program must be repeated in
  // this wording.
  return help_text(
      HelpParts{"Any key leaves the title screen and starts the next game after a game over.\n",
                "  --window     play in a window of its own, the PC's colour text mode: arrows\n"
                "               steer for as long as they are held; F11 or Alt+Enter: the whole\n"
                "               screen. Started from Explorer or a shortcut, the game opens it\n"
                "  --terminal   play in the console (Windows Terminal, PowerShell, the Command\n"
                "               Prompt), of at least 80 x 25 (in a smaller one Ctrl+C, Esc or E\n"
                "               ends the wait). Without either: the console it runs in, else a\n"
                "               window\n"
                "  --log FILE   write the devices found and how the run ended to FILE, for bug\n"
                "               reports (a path such as %TEMP%\\zorbellion.log; not the console)\n"
                "Ctrl+C and Ctrl+Break are keys like any other while the game runs. With\n"
                "standard input redirected from a file or a pipe, each byte is one key and the\n"
                "end of the input ends the program; Ctrl+C or Ctrl+Break then ends it too.\n",
                "Exit status: 0 after the quit screen, at the end of redirected input, or when\n"
                "the console or the window is closed; 1 when standard input cannot be read or\n"
                "the output of --help or --version cannot be written; 2 for a bad argument, or\n"
                "a log file that cannot be opened or is the console; 130 after Ctrl+C or\n"
                "Ctrl+Break with redirected input; 255 after a run-time error or when neither\n"
                "a console nor a window can be set up. Closing the console, logging off and\n"
                "shutting down end the run in order.\n"});
}

}  // namespace zorb::windows
