/*
 * Records the calls a game makes of its controls, writes them as text, reads that text back and
 * replays it. Every key poll opens a new frame, and joystick calls join the frame of the latest
 * poll, or frame 0 before the first. JournalingControls passes each call on and records the
 * answer; ReplayControls returns the recorded answers as long as the game makes the same calls in
 * the same order. The writing and reading halves must agree on names, separators and quoting, so
 * change them together.
 */
#include "support/input_journal.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <stdexcept>
#include <utility>

#include "console/program_end.h"

namespace zorb::testing {

namespace {

using Kind = ControlCall::Kind;

// Serves both writing and reading, so renaming an entry makes saved journals unreadable. No name
// is the start of another, so kind() may try them in any order.
constexpr std::array<std::pair<Kind, std::string_view>, 4> kKindNames = {{
    {Kind::kReadKey, "key"},
    {Kind::kWaitKey, "wait"},
    {Kind::kAxis, "axis"},
    {Kind::kButton, "button"},
}};

std::string_view name_of(Kind kind) {
  for (const auto& [k, name] : kKindNames) {
    if (k == kind) return name;
  }
  return "?";
}

bool is_key_poll(Kind kind) {
  return kind == Kind::kReadKey || kind == Kind::kWaitKey;
}

// Printable ASCII stands as it is, except the quote, backslash and semicolon; these and all other
// bytes become \x and two hex digits. Byte 0x1b gives "\x1b", from 0x1b >> 4 = 1 and 0x1b & 0xf =
// 0xb. With quotes escaped, LineReader::key() can end at the first bare one.
std::string quoted(std::string_view key) {
  constexpr std::string_view kHex = "0123456789abcdef";
  std::string out = "\"";
  for (const char c : key) {
    // Unsigned, as a negative char would index kHex out of range.
    const auto byte = static_cast<unsigned char>(c);
    if (byte >= 0x20 && byte < 0x7f && c != '"' && c != '\\' && c != ';') {
      out += c;
    } else {
      out += "\\x";
      out += kHex[byte >> 4];
      out += kHex[byte & 0xf];
    }
  }
  return out + "\"";
}

// The operation and its number, without what it returned: "key", "axis 0".
std::string signature(const ControlCall& call) {
  std::string text(name_of(call.kind));
  return is_key_poll(call.kind) ? text : text + " " + std::to_string(call.n);
}

std::string describe(const ControlCall& call) {
  if (is_key_poll(call.kind)) return signature(call) + " " + quoted(call.key);
  return signature(call) + " = " + std::to_string(call.value);
}

// Reads the text of one line, failing with its number.
class LineReader {
 public:
  // Keeps only a view, so the text must outlive the reader.
  LineReader(std::string_view text, int number) : rest_(text), number_(number) {}

  bool at_end() const { return rest_.empty(); }
  void expect(std::string_view word) {
    if (!rest_.starts_with(word)) fail("expected \"" + std::string(word) + "\"");
    rest_.remove_prefix(word.size());
  }
  bool skip(std::string_view word) {
    if (!rest_.starts_with(word)) return false;
    rest_.remove_prefix(word.size());
    return true;
  }
  // Takes a minus sign but no plus or leading space; a number too large for int fails as well.
  int number() {
    int value = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + rest_.size(), value);
    if (error != std::errc()) fail("expected a number");
    rest_.remove_prefix(static_cast<std::size_t>(end - rest_.data()));
    return value;
  }
  std::string key();
  Kind kind() {
    for (const auto& [kind, name] : kKindNames) {
      if (skip(name)) return kind;
    }
    fail("expected key, wait, axis or button");
  }
  [[noreturn]] void fail(const std::string& what) const {
    throw std::runtime_error("journal line " + std::to_string(number_) + ": " + what);
  }

 private:
  std::string_view rest_;
  int number_;
};

std::string LineReader::key() {
  expect("\"");
  std::string key;
  while (!skip("\"")) {
    if (at_end()) fail("a key without its closing quote");
    if (!skip("\\x")) {
      key += rest_.front();
      rest_.remove_prefix(1);
      continue;
    }
    unsigned byte = 0;
    const auto [end, error] = std::from_chars(rest_.data(), rest_.data() + 2, byte, 16);
    if (error != std::errc() || end != rest_.data() + 2) fail("expected two hex digits");
    key += static_cast<char>(byte);
    rest_.remove_prefix(2);
  }
  return key;
}

ControlCall read_call(LineReader& line) {
  ControlCall call;
  call.kind = line.kind();
  // The space also refuses a longer word that merely begins with a name, such as "keys".
  line.expect(" ");
  if (is_key_poll(call.kind)) {
    call.key = line.key();
    return call;
  }
  // Mirrors describe(): "axis 0 = 12" gives n 0 and value 12.
  call.n = line.number();
  line.expect(" = ");
  call.value = line.number();
  return call;
}

}  // namespace

std::string InputJournal::text() const {
  std::string out;
  for (std::size_t frame = 0; frame < frames_.size(); ++frame) {
    // Frame 0 is left out when nothing came before the first poll. Later empty frames are still
    // written, as "frame 3:", because the numbering counts them and a replay ends at them.
    if (frame == 0 && frames_[0].empty()) continue;
    out += "frame " + std::to_string(frame) + ":";
    const char* separator = " ";
    for (const ControlCall& call : frames_[frame]) {
      out += separator + describe(call);
      separator = "; ";
    }
    out += "\n";
  }
  return out;
}

InputJournal InputJournal::parse(std::string_view text) {
  InputJournal journal;
  for (int number = 1; !text.empty(); ++number) {
    // Without a final newline find() gives npos, and the two min() calls then take the rest of the
    // text as the last line.
    const std::size_t end = std::min(text.find('\n'), text.size());
    LineReader line(text.substr(0, end), number);
    text.remove_prefix(std::min(end + 1, text.size()));
    line.expect("frame ");
    const int frame = line.number();
    // Frame 0 is accepted on the first line only, and its calls are recorded without opening a
    // frame.
    const bool calls_before_any_poll = frame == 0 && number == 1;
    if (!calls_before_any_poll) {
      // With frames 0 and 1 present the next line must be frame 2, so gaps and repeats are
      // refused.
      if (frame != static_cast<int>(journal.frames_.size())) line.fail("frames out of order");
      journal.open_frame();
    }
    line.expect(":");
    for (bool first = true; !line.at_end(); first = false) {
      line.expect(first ? " " : "; ");
      journal.record(read_call(line));
    }
  }
  return journal;
}

void JournalingControls::open_frame() {
  journal_.open_frame();
  if (on_frame) on_frame(static_cast<int>(journal_.frames().size() - 1));
}

std::string JournalingControls::read_key() {
  // Opened before the poll, so a poll that throws leaves an empty frame behind.
  // ReplayControls::key_poll() ends the run at such a frame, just where the recorded run stopped.
  open_frame();
  std::string key = controls_.read_key();
  journal_.record({Kind::kReadKey, 0, key, 0});
  return key;
}

std::string JournalingControls::wait_key() {
  open_frame();
  std::string key = controls_.wait_key();
  journal_.record({Kind::kWaitKey, 0, key, 0});
  return key;
}

int JournalingControls::joystick_axis(int n) {
  // Recorded after the call returns and without opening a frame, so it falls under the latest
  // poll.
  const int value = controls_.joystick_axis(n);
  journal_.record({Kind::kAxis, n, "", value});
  return value;
}

int JournalingControls::joystick_button(int n) {
  const int value = controls_.joystick_button(n);
  journal_.record({Kind::kButton, n, "", value});
  return value;
}

std::string ReplayControls::read_key() {
  return key_poll(Kind::kReadKey);
}

std::string ReplayControls::wait_key() {
  return key_poll(Kind::kWaitKey);
}

int ReplayControls::joystick_axis(int n) {
  return take(Kind::kAxis, n).value;
}

int ReplayControls::joystick_button(int n) {
  return take(Kind::kButton, n).value;
}

// Steps to the next frame and answers from its first call. When no frame is left, or the next is
// empty, the run ends with exit code 0.
std::string ReplayControls::key_poll(Kind kind) {
  const auto& frames = journal_.frames();
  if (frame_ + 1 >= frames.size()) throw ProgramEnd::exit_code(0);
  ++frame_;
  call_ = 0;
  // Runs before the check for an empty frame, as the recording also reported a frame before
  // polling.
  if (on_frame) on_frame(static_cast<int>(frame_));
  if (frames[frame_].empty()) throw ProgramEnd::exit_code(0);
  return take(kind, 0).key;
}

// Returns the frame's next call and moves past it, provided it is the one the game makes now.
// `wanted` holds only kind and number, since key and value are what the journal supplies. A
// mismatch throws, for example "frame 3: the game called axis 0 where the journal has button 4 =
// 1".
const ControlCall& ReplayControls::take(Kind kind, int n) {
  const InputJournal::Frame& frame = journal_.frames()[frame_];
  const ControlCall wanted{kind, n, "", 0};
  if (call_ >= frame.size() || !frame[call_].same_call(wanted)) {
    const std::string recorded = call_ < frame.size() ? describe(frame[call_]) : "nothing more";
    throw std::runtime_error("frame " + std::to_string(frame_) + ": the game called " +
                             signature(wanted) + " where the journal has " + recorded);
  }
  return frame[call_++];
}

}  // namespace zorb::testing
