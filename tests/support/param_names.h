#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

namespace zorb::testing {

// Names for the instances of parameterised tests, passed as INSTANTIATE_TEST_SUITE_P's fourth
// argument, so that test names are short, readable and the same in every build. A test name holds
// only letters, digits and underscores.

// Each instance by its case's `name`.
struct ByName {
  template <class Case>
  std::string operator()(const ::testing::TestParamInfo<Case>& instance) const {
    return std::string(instance.param.name);
  }
};

// A number as a name can hold it: -5 is "Minus5".
inline std::string number_name(std::int64_t n) {
  return n < 0 ? "Minus" + std::to_string(-n) : std::to_string(n);
}

// A text as a name can hold it: letters and digits as they are, a space as "_", the usual marks
// by name ("c#" is "cSharp") and any other byte as "x" and two hex digits; "" is "Empty".
inline std::string text_name(std::string_view text) {
  if (text.empty()) return "Empty";
  constexpr std::pair<char, std::string_view> kMarks[] = {
      {' ', "_"},       {'#', "Sharp"},  {'+', "Plus"}, {'-', "Minus"},
      {'.', "Dot"},     {',', "Comma"},  {';', "Semi"}, {'<', "Less"},
      {'>', "Greater"}, {'=', "Equals"}, {'\t', "Tab"}, {'\n', "Newline"}};
  std::string name;
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    const auto* mark = std::find_if(std::begin(kMarks), std::end(kMarks),
                                    [c](const auto& entry) { return entry.first == c; });
    if (std::isalnum(byte) != 0) {
      name += c;
    } else if (mark != std::end(kMarks)) {
      name += mark->second;
    } else {
      constexpr std::string_view kHex = "0123456789ABCDEF";
      name += 'x';
      name += kHex[byte >> 4];
      name += kHex[byte & 0xF];
    }
  }
  return name;
}

}  // namespace zorb::testing
