/*
 * Compares the whole report text, line breaks included, for three error numbers and sites: each
 * hex half is padded to four upper-case digits, so 0x002A prints as 002A, and number 7 gives
 * "Unprintable error".
 */
#include "frame/fatal_report.h"

#include <gtest/gtest.h>

namespace zorb {
namespace {

TEST(FatalReport, NamesTheMessageModuleAndSiteInUpperCaseHex) {
  struct Case {
    int number;
    ErrorSite site;
    const char* expected;
  };
  const Case cases[] = {
      {5,
       {0x0001, 0x002A},
       "\r\nIllegal function call in module ZORBELL2 at address 0001:002A\r\n"},
      {14, {0x0005, 0x0001}, "\r\nOut of string space in module ZORBELL2 at address 0005:0001\r\n"},
      {7, {0xBEEF, 0xCAFE}, "\r\nUnprintable error in module ZORBELL2 at address BEEF:CAFE\r\n"},
  };
  for (const Case& c : cases) EXPECT_EQ(fatal_report_text(c.number, c.site), c.expected);
}

}  // namespace
}  // namespace zorb
