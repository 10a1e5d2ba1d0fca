#pragma once

namespace zorb {

// Keys while the display holds the run because the terminal is too small to show it. The display
// calls this every few tens of milliseconds while it holds: what has arrived is taken in, Ctrl+C,
// Esc and E (or e) end the run, and every other key waits for the game as typed.
class HoldKeys {
 public:
  virtual ~HoldKeys() = default;
  // Never waits. Throws ProgramEnd(0) for a key that asks to leave and at the end of redirected
  // standard input.
  virtual void check_keys_while_held() = 0;
};

}  // namespace zorb
