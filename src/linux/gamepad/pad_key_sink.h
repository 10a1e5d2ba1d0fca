#pragma once

namespace zorb::host {

// Where a pad's Start, A or B press goes while the game waits for any key rather than reading the
// joystick (the title, the game over): to the front end's keys, as one key pressed and let go.
class PadKeySink {
 public:
  virtual ~PadKeySink() = default;
  // On the thread that handles the pads' events.
  virtual void pad_key_pressed() = 0;
};

}  // namespace zorb::host
