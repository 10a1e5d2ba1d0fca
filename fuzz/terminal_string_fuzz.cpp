// What a terminal sends that is no key, amid arbitrary keys: strings (OSC, DCS, APC, PM, SOS,
// ended by BEL or ST, or cut off), mouse and focus reports, paste markers and CSI sequences of any
// length, each in arbitrary pieces. No byte inside such a string ever becomes a key.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "vt/key_decoder.h"

namespace {

using zorb::host::KeyDecoder;
using zorb::host::TerminalEvent;

constexpr std::int64_t kTimeout = KeyDecoder::kEscapeTimeoutNs;

// Reads the fuzzer's bytes one at a time; zeros once they run out.
struct Bytes {
  const std::uint8_t* data;
  std::size_t size;
  std::size_t at = 0;
  bool done() const { return at >= size; }
  std::uint8_t next() { return at < size ? data[at++] : 0; }
  std::string take(std::size_t n) {
    std::string out;
    while (n-- > 0 && !done()) out.push_back(static_cast<char>(next()));
    return out;
  }
};

// Bytes that can stand inside a string: anything but its ends and ESC.
std::string string_body(std::string body) {
  for (char& c : body) {
    if (c == 0x07 || c == 0x18 || c == 0x1a || c == 0x1b) c = 'e';
  }
  return body;
}

std::string in_range(std::string body, unsigned low, unsigned high) {
  for (char& c : body)
    c = static_cast<char>(low + static_cast<unsigned char>(c) % (high - low + 1));
  return body;
}

std::string digits(Bytes& in) {
  return std::to_string(in.next()) + ";" + std::to_string(in.next()) + ";" +
         std::to_string(in.next());
}

// One complete string of the terminal's, or one cut off by the timeout (the caller waits it out).
std::string terminal_string(Bytes& in) {
  const std::uint8_t kind = in.next();
  const std::string body = in.take(in.next());
  constexpr std::string_view kIntroducers = "]P_^X";
  const std::string intro = std::string("\x1b") + kIntroducers[kind % kIntroducers.size()];
  switch ((kind / 8) % 8) {
    case 0:
      return intro + string_body(body) + "\x07";
    case 1:
      return intro + string_body(body) + "\x1b\\";
    case 2:
      return intro + "e" + string_body(body);  // cut off: no end comes; alone it is Alt+P
    case 3:
      // Longer than any key's sequence, so that it can be nothing but a string.
      return "\x1b[" + std::string(70, '1') + in_range(body, 0x20, 0x3f) +
             static_cast<char>(0x40 + kind % 0x3f);
    case 4:
      return "\x1b[M" + in_range((in.take(3) + "   ").substr(0, 3), 0x20, 0xff);
    case 5:
      return "\x1b[<" + digits(in) + (kind % 2 ? "M" : "m");
    case 6:
      return kind % 2 ? "\x1b[I" : "\x1b[O";
    default:
      return kind % 2 ? "\x1b[200~" : "\x1b[201~";
  }
}

void expect_no_key(const std::vector<TerminalEvent>& events) {
  for (const TerminalEvent& event : events) {
    if (event.kind == TerminalEvent::Kind::kKey) std::abort();
  }
}

}  // namespace

// Records: a byte whose low bit chooses keys or a string; keys are a length and that many bytes,
// fed at once and then left to time out; a string comes in pieces of 1 to 8 bytes, 1 ms apart.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Bytes in{data, size};
  KeyDecoder decoder;
  std::vector<TerminalEvent> events;
  std::int64_t now = 0;
  while (!in.done()) {
    const std::uint8_t record = in.next();
    if ((record & 1) == 0) {
      decoder.feed(in.take(record >> 1), now, events);
    } else {
      const std::string text = terminal_string(in);
      for (std::size_t at = 0; at < text.size(); now += zorb::kNanosPerMilli) {
        const std::size_t piece = 1 + (in.next() % 8);
        decoder.feed(std::string_view(text).substr(at, piece), now, events);
        at += piece;
      }
      decoder.expire(now + kTimeout, events);
      expect_no_key(events);
    }
    now += kTimeout;
    decoder.expire(now, events);
    events.clear();
  }
  return 0;
}
