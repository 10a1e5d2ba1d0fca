#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ports/clock.h"
#include "ports/key_event.h"

namespace zorb::host {

// What a terminal sent: a key, or an answer to one of the program's queries.
struct TerminalEvent {
  enum class Kind : std::uint8_t {
    kKey,
    kKeyboardProtocolReply,  // CSI ? flags u: the terminal has the kitty protocol
    kDeviceAttributesReply,  // CSI ? ... c: answers every terminal; ends the wait for the above
    kCursorPositionReply,    // CSI ? row ; column R: where the cursor stood when asked
  };
  Kind kind = Kind::kKey;
  KeyEvent key;  // for kKey, and for a kCursorPositionReply that may_be_key
  int row = 0;   // for kCursorPositionReply, from 1
  int column = 0;
  // An answer without the '?' of our question, which is also how F3 with modifiers is sent: it is
  // the answer only while one is owed.
  bool may_be_key = false;
};

// Turns the bytes a terminal sends into PC keys: xterm's CSI and SS3 forms with modifiers, the
// Linux console's function keys, kitty's CSI u forms, Alt as an ESC prefix, UTF-8 characters (a
// malformed one is U+FFFD's key). Sequences may be split across reads. Time is passed in: each
// piece comes with the moment it arrived, and a lone ESC becomes the Esc key once no byte has
// arrived for kEscapeTimeoutNs after it, so an ESC and a letter that arrived further apart are
// Esc and the letter, not Alt+letter, however late they are read.
// Replies to our queries are reported as events of their own, never as keys. Strings the
// terminal sends (OSC, DCS, APC, PM, SOS, ended by BEL or ST), mouse and focus reports and CSI
// sequences of any length are consumed whole: none of their bytes becomes a key, and neither
// does any byte of a recognised sequence whose key is unknown. A string cut off by a new ESC, or
// by kEscapeTimeoutNs without a byte, is dropped; one that ends there with nothing in it was
// Alt and its introducer.
class KeyDecoder {
 public:
  static constexpr std::int64_t kEscapeTimeoutNs = 50 * kNanosPerMilli;

  // Bytes that arrived at now_ns, never earlier than those fed before; the events decoded from
  // them are appended to out.
  void feed(std::string_view bytes, std::int64_t now_ns, std::vector<TerminalEvent>& out);
  // Resolves an unfinished sequence that has waited kEscapeTimeoutNs since its last byte.
  void expire(std::int64_t now_ns, std::vector<TerminalEvent>& out);
  // When expire() would resolve the unfinished sequence, or kNoDeadline when nothing waits.
  std::int64_t deadline_ns() const;

  // What is being consumed without being kept: a CSI sequence too long to keep, or a string.
  struct Skip {
    enum class Kind : std::uint8_t { kNone, kCsi, kString };
    Kind kind = Kind::kNone;
    char introducer = 0;  // the string's: ] P _ ^ X
    bool has_content = false;
  };

 private:
  std::string pending_;
  Skip skip_;
  std::int64_t last_byte_ns_ = 0;
};

}  // namespace zorb::host
