// The formats in which the program and the page's script speak to each other, declared here for
// the program and in web/page_wire.js for the script, under the same names with the same values:
// tests/page/page_wire_test.cpp reads both files and fails when they differ. Each constant is a
// plain number on a line of its own, so that the test can read it.
#pragma once

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "ports/clock.h"
#include "ports/display.h"

namespace zorb::web::wire {

// Times cross as milliseconds in doubles: on the page's clock (performance.now()) between the
// program and the page, on the audio context's clock between the page and its sound worklet. The
// program's nanoseconds become milliseconds in ms_of_ns and come back in ns_of_ms, nowhere else.
inline constexpr int kTimeUnitsPerSecond = 1000;

// A keyboard event: KeyboardEvent.key in UTF-8 and its flags, these bits; kNoKeyEvent in the
// flags' place when none waits. kKeyAtDigit1 and kKeyAtDigit2: the key in the 1 or 2 place of the
// top row (KeyboardEvent.code Digit1, Digit2), whatever the layout types there.
inline constexpr int kKeyDown = 1;
inline constexpr int kKeyRepeat = 2;
inline constexpr int kKeyShift = 4;
inline constexpr int kKeyCtrl = 8;
inline constexpr int kKeyAlt = 16;
inline constexpr int kKeyMeta = 32;
inline constexpr int kKeyAtDigit1 = 64;
inline constexpr int kKeyAtDigit2 = 128;
inline constexpr int kNoKeyEvent = -1;

// A gamepad: kPadNumbers doubles, at these places: the browser's index; 1 for the standard
// mapping, else 0; axes 0 and 1 (-1 to 1); buttons 0 to kPadButtonCount - 1 as bits.
inline constexpr int kPadIndex = 0;
inline constexpr int kPadStandard = 1;
inline constexpr int kPadAxisX = 2;
inline constexpr int kPadAxisY = 3;
inline constexpr int kPadButtons = 4;
inline constexpr int kPadNumbers = 5;
inline constexpr int kPadButtonCount = 16;

// The speaker's time line: pairs of doubles, a time and a period in timer clocks (0: silence), or
// a time and kSilenceFrom for a stop: silent from then on, what was sent for later taken back.
inline constexpr int kSilenceFrom = -1;

// A picture: kPictureWidth x kPictureHeight pixels as the bytes R, G, B, A, and the cells it
// shows: kCellRows rows of kCellColumns cells whatever the width, kCellBytes each (the code page
// 437 code, then the attribute).
inline constexpr int kPictureWidth = 720;
inline constexpr int kPictureHeight = 400;
inline constexpr int kCellRows = 25;
inline constexpr int kCellColumns = 80;
inline constexpr int kCellBytes = 2;

static_assert(kCellRows == kScreenRows && kCellColumns == kMaxColumns);
static_assert(kCellBytes == sizeof(Cell) && offsetof(Cell, code) == 0);

// The program's nanoseconds in one of the wire's time units.
constexpr double kNanosPerTimeUnit = static_cast<double>(kNanosPerSecond) / kTimeUnitsPerSecond;

constexpr double ms_of_ns(std::int64_t ns) {
  return static_cast<double>(ns) / kNanosPerTimeUnit;
}

inline std::int64_t ns_of_ms(double ms) {
  return std::llround(ms * kNanosPerTimeUnit);
}

}  // namespace zorb::web::wire
