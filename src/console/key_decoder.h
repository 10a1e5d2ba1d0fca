#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/clock.h"

namespace zorb {

enum class Arrow : std::uint8_t { kNone, kLeft, kRight, kUp, kDown };

// Legacy terminal input reports every key as a press; with the kitty keyboard protocol the
// terminal also says when a key repeats and when it is let go.
enum class KeyAction : std::uint8_t { kPress, kRepeat, kRelease };

struct KeyEvent {
  enum class Kind : std::uint8_t {
    kKey,
    kKeyboardProtocolReply,  // CSI ? flags u: the terminal has the kitty protocol
    kDeviceAttributesReply,  // CSI ? ... c: answers every terminal; ends the wait for the above
    kCursorPositionReply,    // CSI ? row ; column R: where the cursor stood when asked
  };
  Kind kind = Kind::kKey;
  // "" (a release), one byte (a character code) or NUL and a PC scan code.
  std::string text;
  Arrow arrow = Arrow::kNone;
  KeyAction action = KeyAction::kPress;
  int row = 0;  // a cursor position reply's, from 1
  int column = 0;
};

// Turns the bytes a terminal sends into PC keys: xterm's CSI and SS3 forms with modifiers, kitty's
// CSI u forms, Alt as an ESC prefix, UTF-8 characters. Sequences may be split across reads. A lone
// ESC becomes the Esc key once no byte has followed it for kEscapeTimeoutNs; time is passed in.
// Replies to our queries are reported as events of their own, never as keys.
class KeyDecoder {
 public:
  static constexpr std::int64_t kEscapeTimeoutNs = 50 * kNanosPerMilli;

  // Bytes read at now_ns; the events decoded from them are appended to out.
  void feed(std::string_view bytes, std::int64_t now_ns, std::vector<KeyEvent>& out);
  // Resolves an unfinished sequence that has waited kEscapeTimeoutNs since its last byte.
  void expire(std::int64_t now_ns, std::vector<KeyEvent>& out);
  // When expire() would resolve the unfinished sequence, or -1 when nothing waits.
  std::int64_t deadline_ns() const;
  void reset() { pending_.clear(); }

 private:
  std::string pending_;
  std::int64_t last_byte_ns_ = 0;
};

}  // namespace zorb
