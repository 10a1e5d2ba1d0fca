// Arbitrary terminal bytes in arbitrary pieces at arbitrary times: every key is "", one byte or
// NUL and one byte, no answer to a query carries text unless it may be a key, and the keyboard
// joystick only ever reads full left, full right or nothing.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "console/keyboard_stick.h"
#include "ports/clock.h"
#include "vt/key_decoder.h"

namespace {

using zorb::host::KeyDecoder;
using zorb::host::TerminalEvent;

void check(const TerminalEvent& event) {
  const std::string& text = event.key.text;
  const bool well_formed = text.size() <= 1 || (text.size() == 2 && text[0] == '\0');
  if (!well_formed) std::abort();
  // A cursor position answer in the form that F3 with modifiers shares carries that key too.
  const bool carries_key = event.kind == TerminalEvent::Kind::kKey || event.may_be_key;
  if (!carries_key && !text.empty()) std::abort();
}

void check_reading(int reading) {
  if (reading != zorb::KeyboardStick::kNotDeflected && reading != zorb::KeyboardStick::kFullLeft &&
      reading != zorb::KeyboardStick::kFullRight) {
    std::abort();
  }
}

}  // namespace

// Each piece: a header byte (low nibble: piece length, high nibble: milliseconds to wait
// before it, times 8), then the piece's bytes.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  KeyDecoder decoder;
  zorb::KeyboardStick stick;
  std::vector<TerminalEvent> events;
  std::int64_t now = 0;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t header = data[at++];
    const std::size_t length = std::min<std::size_t>(header & 0x0f, size - at);
    now += (header >> 4) * 8 * zorb::kNanosPerMilli;
    stick.set_releases_reported((header & 0x80) != 0 && (header & 0x01) != 0);
    decoder.expire(now, events);
    decoder.feed(std::string_view(reinterpret_cast<const char*>(data + at), length), now, events);
    at += length;
    for (const TerminalEvent& event : events) {
      check(event);
      if (event.key.arrow != zorb::Arrow::kNone)
        stick.on_arrow(event.key.arrow, event.key.action, now);
    }
    events.clear();
    check_reading(stick.take_reading(now));
    if (decoder.deadline_ns() != zorb::kNoDeadline &&
        decoder.deadline_ns() > now + KeyDecoder::kEscapeTimeoutNs)
      std::abort();
  }
  decoder.expire(now + KeyDecoder::kEscapeTimeoutNs, events);
  for (const TerminalEvent& event : events) check(event);
  if (decoder.deadline_ns() != zorb::kNoDeadline)
    std::abort();  // nothing is held once its time is up
  return 0;
}
