#pragma once

#include <string>
#include <string_view>

namespace zorb {

// The string rules the drawing code leans on. Strings are byte strings of at most 32767 bytes;
// each rule raises RuntimeError 5 where its argument is out of range.
inline constexpr std::size_t kMaxStringLength = 32'767;

// A one-byte string from a code 0 to 255.
std::string char_string(int code);
// n copies of the byte; n of 0 gives "".
std::string repeat(int n, char byte);
// The character at 1-based position p, or "" beyond the end.
std::string char_at(std::string_view s, int p);
// a followed by b, at most 32767 bytes.
std::string concat(std::string_view a, std::string_view b);

}  // namespace zorb
