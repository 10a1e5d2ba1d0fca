// The formats in which the page's script and the program speak to each other, declared here for
// the script and in src/page/page_wire.h for the program, under the same names with the same
// values: tests/page/page_wire_test.cpp reads both files and fails when they differ. Each constant
// is a plain number on a line of its own, so that the test can read it. The sound worklet is made
// with a copy of this function's text (page_sound.js), so that it reads the same declaration.
function zorbWireFormats() {
  'use strict';

  var wire = {
    // Times cross as milliseconds: on the page's clock (performance.now()) between the program
    // and the page, on the audio context's clock between the page and its sound worklet. The
    // audio clocks read in seconds, which msOfSeconds and secondsOfMs convert, and nothing else.
    kTimeUnitsPerSecond: 1000,

    // A keyboard event: KeyboardEvent.key in UTF-8 and its flags, these bits.
    kKeyDown: 1,
    kKeyRepeat: 2,
    kKeyShift: 4,
    kKeyCtrl: 8,
    kKeyAlt: 16,
    kKeyMeta: 32,
    // The key in the 1 or 2 place of the top row (KeyboardEvent.code Digit1, Digit2), whatever
    // the layout types there.
    kKeyAtDigit1: 64,
    kKeyAtDigit2: 128,
    // The flags' place when no keyboard event waits.
    kNoKeyEvent: -1,

    // A gamepad: kPadNumbers doubles, at these places: the browser's index; 1 for the standard
    // mapping, else 0; axes 0 and 1 (-1 to 1); buttons 0 to kPadButtonCount - 1 as bits.
    kPadNumbers: 5,
    kPadIndex: 0,
    kPadStandard: 1,
    kPadAxisX: 2,
    kPadAxisY: 3,
    kPadButtons: 4,
    kPadButtonCount: 16,

    // The speaker's time line: pairs of doubles, a time and a period in timer clocks (0:
    // silence), or a time and kSilenceFrom for a stop: silent from then on, what was sent for
    // later taken back.
    kSilenceFrom: -1,

    // A picture: kPictureWidth x kPictureHeight pixels as the bytes R, G, B, A, and the cells it
    // shows: kCellRows rows of kCellColumns cells whatever the width, kCellBytes each (the code
    // page 437 code, then the attribute).
    kPictureWidth: 720,
    kPictureHeight: 400,
    kCellRows: 25,
    kCellColumns: 80,
    kCellBytes: 2,
  };

  wire.msOfSeconds = function (seconds) { return seconds * wire.kTimeUnitsPerSecond; };
  wire.secondsOfMs = function (ms) { return ms / wire.kTimeUnitsPerSecond; };

  return Object.freeze(wire);
}

var ZorbWire = zorbWireFormats();
