/*
 * Builds byte strings under the common length limit, checking arguments before any string is made,
 * so that a bad one raises error 5 with the site of its own rule.
 */
#include "console/strings.h"

#include "console/runtime_error.h"

namespace zorb {

namespace {

constexpr ErrorSite kCharCodeSite{site_module::kStrings, 0x0010};
constexpr ErrorSite kRepeatCountSite{site_module::kStrings, 0x0020};
constexpr ErrorSite kPositionSite{site_module::kStrings, 0x0030};
constexpr ErrorSite kConcatLengthSite{site_module::kStrings, 0x0040};

}  // namespace

std::string char_string(int code) {
  require_in_range(code >= 0 && code <= 255, kCharCodeSite);
  return std::string(1, static_cast<char>(code));
}

// A count beyond the longest string is refused too, rather than allocating a string that no
// other rule would accept.
std::string repeat(int n, char byte) {
  require_in_range(n >= 0 && static_cast<std::size_t>(n) <= kMaxStringLength, kRepeatCountSite);
  return std::string(static_cast<std::size_t>(n), byte);
}

std::string char_at(std::string_view s, int p) {
  require_in_range(p >= 1, kPositionSite);
  const auto index = static_cast<std::size_t>(p - 1);
  // Past the end is no error: position 4 of a 3-byte string has index 3 and gives an empty string.
  if (index >= s.size()) return {};
  return std::string(1, s[index]);
}

std::string concat(std::string_view a, std::string_view b) {
  // Exactly 32767 bytes pass; 32767 joined with 1 raises.
  require_in_range(a.size() + b.size() <= kMaxStringLength, kConcatLengthSite);
  std::string result;
  result.reserve(a.size() + b.size());
  result.append(a);
  result.append(b);
  return result;
}

}  // namespace zorb
