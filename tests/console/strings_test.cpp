/*
 * Checks the string functions through two tables, one of calls that give a value and one of calls
 * that raise an illegal function call. A row holds its call as a function, so the call runs inside
 * the test body and not while the table is built. The tables meet at the limits: character codes 0
 * to 255, lengths up to 32,767 and positions from 1 upwards.
 */
#include "console/strings.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "console/runtime_error.h"
#include "support/param_names.h"

namespace zorb {
namespace {

struct ResultCase {
  const char* name;
  std::function<std::string()> call;
  std::string expected;
};

class StringResults : public ::testing::TestWithParam<ResultCase> {};

TEST_P(StringResults, GiveTheirValue) {
  EXPECT_EQ(GetParam().call(), GetParam().expected);
}

// repeat(32767, 'x') has to equal this string, which also pins kMaxStringLength to 32,767.
const std::string kLongest(kMaxStringLength, 'x');

// Strings with a zero byte are built with their length, because a plain literal would stop at that
// byte. A position past the end gives an empty string, whereas position 0 or below is an error.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringResults,
    ::testing::Values(
        ResultCase{"CharStringOfZero", [] { return char_string(0); }, std::string(1, '\0')},
        ResultCase{"CharStringOfABoxCorner", [] { return char_string(201); }, "\xc9"},
        ResultCase{"CharStringOf255", [] { return char_string(255); }, "\xff"},
        ResultCase{"RepeatZeroIsEmpty", [] { return repeat(0, '*'); }, ""},
        ResultCase{"RepeatFive", [] { return repeat(5, '\xdb'); }, "\xdb\xdb\xdb\xdb\xdb"},
        ResultCase{"RepeatTheLongest", [] { return repeat(32767, 'x'); }, kLongest},
        ResultCase{"CharAtFirst", [] { return char_at("cow", 1); }, "c"},
        ResultCase{"CharAtLast", [] { return char_at("cow", 3); }, "w"},
        ResultCase{"CharAtBeyondTheEndIsEmpty", [] { return char_at("cow", 4); }, ""},
        ResultCase{"CharAtOfEmptyIsEmpty", [] { return char_at("", 1); }, ""},
        ResultCase{"ConcatKeepsEveryByte", [] { return concat(std::string("a\0b", 3), "c"); },
                   std::string("a\0bc", 4)},
        ResultCase{"ConcatUpToTheLimit", [] { return concat(kLongest.substr(1), "x"); }, kLongest},
        ResultCase{"ConcatOfEmpties", [] { return concat("", ""); }, ""}),
    testing::ByName());

struct FailureCase {
  const char* name;
  std::function<void()> call;
};

class StringFailures : public ::testing::TestWithParam<FailureCase> {};

TEST_P(StringFailures, RaiseIllegalFunctionCall) {
  try {
    GetParam().call();
    // Reached if the call returns normally; FAIL records that and leaves the body.
    FAIL() << "no error raised";
  } catch (const RuntimeError& error) {
    EXPECT_EQ(error.number(), kIllegalFunctionCall);
    EXPECT_EQ(error.site().module, site_module::kStrings);
  }
}

// Joining one more byte to kLongest would make 32,768, one beyond the limit, while the value table
// shows that exactly 32,767 is accepted.
INSTANTIATE_TEST_SUITE_P(
    Strings, StringFailures,
    ::testing::Values(FailureCase{"CharStringNegative", [] { char_string(-1); }},
                      FailureCase{"CharString256", [] { char_string(256); }},
                      FailureCase{"RepeatNegative", [] { repeat(-1, 'x'); }},
                      FailureCase{"RepeatBeyondTheLongestString", [] { repeat(32768, 'x'); }},
                      FailureCase{"CharAtZero", [] { char_at("cow", 0); }},
                      FailureCase{"CharAtNegative", [] { char_at("cow", -3); }},
                      FailureCase{"ConcatOneByteTooLong", [] { concat(kLongest, "x"); }}),
    testing::ByName());

TEST(Strings, EqualityIsByteForByteWithoutFoldingOrTrimming) {
  EXPECT_NE(char_string('E'), char_string('e'));
  EXPECT_NE(concat("e", " "), "e");
  EXPECT_EQ(concat("e", ""), "e");
}

}  // namespace
}  // namespace zorb
