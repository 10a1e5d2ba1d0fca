#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace zorb {

inline constexpr std::uint32_t kReplacementCharacter = 0xFFFD;

// One character read from the start of UTF-8 bytes.
struct Utf8Character {
  std::uint32_t code = kReplacementCharacter;
  std::size_t length = 0;  // bytes it took; 0 when the bytes end before it does
  bool complete() const { return length > 0; }
};

// The character that the bytes begin with. A malformed sequence (a stray continuation byte, an
// overlong form, a surrogate, a code beyond U+10FFFF, a sequence broken off by another byte) is
// U+FFFD and takes the bytes up to where it went wrong, at least one, so the next character is
// read from the first byte that cannot belong to it. When the bytes end inside a character that
// may still come out well, length is 0: the rest is still to come.
Utf8Character read_utf8(std::string_view bytes);

}  // namespace zorb
