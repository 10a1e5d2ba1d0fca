#include "windows/console/console_shell.h"

#include "windows/console/console_keys.h"
#include "windows/system/console_streams.h"
#include "windows/system/stdin_bytes.h"

namespace zorb::windows {

namespace {

// How often a run held by a console too small looks at its size when keys from redirected input
// cannot tell it.
constexpr DWORD kHoldCheckMs = 250;

std::unique_ptr<KeySource> make_keys(HANDLE console_input, WindowsClock& clock, RunEndWatch& watch,
                                     ConsoleDisplay& display, XInputPads& pads) {
  // The game thread waits in the keys or on the clock: either wakes the pads once the game
  // reads the joystick.
  clock.set_game_wait_hook([&pads] { pads.nudge(); });
  // While the console is too small the keys that leave are looked for; with keys from redirected
  // input only an end asked for from outside (Ctrl+C, closing the console) leaves.
  const HANDLE end_requested = watch.end_requested();
  if (console_input == nullptr) {
    display.set_hold_check([end_requested] {
      WaitForSingleObject(end_requested, kHoldCheckMs);
      throw_if_end_requested(end_requested);
    });
    return std::make_unique<StdinBytes>(GetStdHandle(STD_INPUT_HANDLE), end_requested);
  }
  auto keys = std::make_unique<ConsoleKeys>(
      console_input, end_requested,
      ConsoleKeys::ControlKeys{watch.break_pressed(), watch.ctrl_c_pressed()},
      [&display] { display.repaint(); });
  keys->set_clock(&clock);
  keys->set_wait_hook([&pads] { pads.nudge(); });
  display.set_hold_check([keys = keys.get()] { keys->take_in_while_held(); });
  return keys;
}

}  // namespace

ConsoleShell::ConsoleShell(HANDLE console_input, HANDLE console_output, ConsoleModes& modes,
                           WindowsClock& clock, RunEndWatch& watch, ToneSink& tones)
    : console_output_(console_output),
      modes_(modes),
      clock_(clock),
      watch_(watch),
      flags_(decide_console_flags()),
      display_(modes.output() == ConsoleModes::Output::kVtSequences
                   ? make_vt_canvas(console_output)
                   : make_cell_canvas(console_output),
               console_output, clock),
      pads_(load_xinput(), clock),
      keys_(make_keys(console_input, clock, watch, display_, pads_)),
      tones_(tones) {}

void ConsoleShell::start(JoystickPort& joysticks) {
  clock_.watch_for_end(watch_.end_requested());
  display_.start_updates();
  pads_.start(joysticks);
}

void ConsoleShell::write_report(int cursor_row, int cursor_col, std::string_view text) {
  display_.stop_updates(cursor_row, cursor_col);
  write_console(text);
}

void ConsoleShell::write_console(std::string_view text) {
  write_all(GetStdHandle(STD_OUTPUT_HANDLE), text);
}

void ConsoleShell::release(int cursor_row, int cursor_col, bool from_outside) {
  display_.release(from_outside ? kScreenRows : cursor_row, from_outside ? 1 : cursor_col);
  if (from_outside) write_all(console_output_, "\r\n");
}

void ConsoleShell::shut_down() noexcept {
  pads_.stop();
  clock_.set_game_wait_hook({});
  clock_.watch_for_end(nullptr);
  display_.stop_updates(kScreenRows, 1);
  modes_.restore();
}

}  // namespace zorb::windows
