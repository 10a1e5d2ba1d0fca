#pragma once

#include <cstdint>

#include "ports/display.h"

// The page's script as the program calls it. Everything the program learns from the browser it
// learns through these calls, made at its own wait points: nothing else enters the program while
// it runs or sleeps.
namespace zorb::web::js {

// performance.now(), in milliseconds: the page's clock.
double now_ms();
// Gives the browser its turn for `ms` milliseconds, or less when a key, a click or a gamepad
// comes first. The program's stack is saved and resumed around it.
void wait(double ms);
// The same, while the program waits for the player with nothing sounding: the page may rest the
// sound device once what was played has been heard, until the player does something.
void wait_idle(double ms);

// Whether the player has asked to play (the first click or key, or "Play again"); the sound is
// running, or known to be unavailable, by then.
bool start_requested();
// The run has ended: the page keeps the last picture and offers to play again.
void run_ended(int exit_code);

// The next keyboard event: KeyboardEvent.key into `key` (NUL-terminated) and its flags as bits
// (1 down, 2 repeat, 4 shift, 8 ctrl, 16 alt, 32 meta); -1 when none waits.
int take_key_event(char* key, int capacity);
bool key_event_waiting();

// The connected gamepads, 5 numbers each: index, standard mapping (1 or 0), axes 0 and 1, and
// buttons 0 to 15 as bits. Returns how many were written; none, without asking the browser,
// until the browser has told of one connected.
int read_gamepads(double* out, int max_pads);
// Whether the page is to hear of gamepads connected, which has the browser look for them some
// hundreds of times a second; a page that knows of a connected one hears of it all the same.
void watch_gamepads(bool watch);

// A frame of 720 x 400 RGBA pixels for the canvas, and the cells it shows.
void present(const std::uint8_t* rgba, const Cell* cells, int width);

// Speaker changes as pairs of (page clock time in ms, period in timer clocks; 0 is silence).
void speaker_changes(const double* pairs, int count);

}  // namespace zorb::web::js
