// The key source port: where the input service takes its keys from.
#pragma once

#include <cstdint>
#include <vector>

#include "ports/clock.h"
#include "ports/key_event.h"

namespace zorb {

// Where InputDevices gets its keys: a keyboard (a terminal, a window, a page), whose keys are read
// without waiting, or redirected standard input, every byte of which is one key, read waiting for
// it.
class KeySource {
 public:
  virtual ~KeySource() = default;

  // True for redirected standard input: bytes are never combined into keys and there is no
  // keyboard joystick.
  virtual bool bytes_are_keys() const = 0;

  // A keyboard: appends the keys that have come, without waiting.
  // Redirected input: waits for the next byte and appends it as one key; at the end of the input
  // it throws ProgramEnd::input_ended(), after a read error ProgramEnd::input_error.
  virtual void take_events(std::vector<KeyEvent>& out) = 0;

  // A keyboard: returns when keys may have come, at the deadline on the program's clock
  // (kNoDeadline: none), or early when a signal interrupts the wait. Redirected input: returns at
  // once.
  virtual void wait_readable(std::int64_t deadline_ns) = 0;

  // Whether the keyboard reports releases as well as presses, so that the keyboard joystick can
  // follow every hold exactly.
  virtual bool releases_reported() const = 0;
};

}  // namespace zorb
