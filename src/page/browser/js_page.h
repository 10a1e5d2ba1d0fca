#pragma once

#include <cstdint>

#include "ports/display.h"

// The page's script as the program calls it. Everything the program learns from the browser it
// learns through these calls, made at its own wait points: nothing else enters the program while
// it runs or sleeps. What crosses is in the formats of page/page_wire.h.
namespace zorb::web::js {

// The program's clock, in nanoseconds: performance.now(), which stands still while the page holds
// the run.
std::int64_t now_ns();
// Gives the browser its turn for `duration_ns`, or less when a key, a click or a gamepad comes
// first. The program's stack is saved and resumed around it.
void wait(std::int64_t duration_ns);
// The same, while the program waits for the player with nothing sounding: the page may rest the
// sound device once what was played has been heard, until the player does something.
void wait_idle(std::int64_t duration_ns);

// Whether the player has asked to play (the first click or key, or "Play again"); the sound is
// running, or known to be unavailable, by then.
bool start_requested();
// The run has ended: the page keeps the last picture and offers to play again.
void run_ended(int exit_code);

// The next keyboard event: KeyboardEvent.key into `key` (NUL-terminated) and its flags, the
// wire's key bits; wire::kNoKeyEvent when none waits.
int take_key_event(char* key, int capacity);
bool key_event_waiting();

// The connected gamepads, wire::kPadNumbers numbers each. Returns how many were written; none,
// without asking the browser, until the browser has told of one connected.
int read_gamepads(double* out, int max_pads);
// Whether the page is to hear of gamepads connected, which has the browser look for them some
// hundreds of times a second; a page that knows of a connected one hears of it all the same.
void watch_gamepads(bool watch);

// A picture for the canvas, and the cells it shows.
void present(const std::uint8_t* rgba, const Cell* cells, int width);

// `count` pairs of the speaker's time line, times on the page's clock.
void speaker_changes(const double* pairs, int count);

}  // namespace zorb::web::js
