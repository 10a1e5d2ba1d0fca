#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorb {

// Where InputDevices gets its bytes: the terminal (bytes to decode, read without waiting) or a
// redirected standard input (every byte one key, read waiting for it).
class KeySource {
 public:
  static constexpr std::int64_t kNoDeadline = -1;

  virtual ~KeySource() = default;

  // True for redirected standard input: bytes are never combined into keys, there is nothing
  // to decode and no keyboard joystick.
  virtual bool bytes_are_keys() const = 0;

  // Terminal: the bytes that have arrived, without waiting; 0 when none.
  // Redirected input: exactly one byte, waiting for it; at the end of the input it throws
  // ProgramEnd::exit_code(0), so it never returns 0.
  virtual std::size_t read(std::span<char> buffer) = 0;

  // Terminal: returns when bytes may have arrived, at the deadline on the program's clock, or
  // early when a signal interrupts the wait. Redirected input: returns at once.
  virtual void wait_readable(std::int64_t deadline_ns) = 0;

  // The terminal answered our query: it reports key presses, repeats and releases once asked.
  virtual void keyboard_protocol_supported() {}
  // The terminal answered a query for its cursor's position (row and column from 1).
  virtual void cursor_position_reported(int /*row*/, int /*column*/) {}
};

}  // namespace zorb
