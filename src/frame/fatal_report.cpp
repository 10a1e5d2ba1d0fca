/*
 * Builds the report's text, zero-padding the site: offset 0x0001 prints as 0001, and nine
 * characters plus NUL fill address.
 */
#include "frame/fatal_report.h"

#include <cstdio>

namespace zorb {

std::string fatal_report_text(int number, ErrorSite site) {
  char address[10];
  std::snprintf(address, sizeof address, "%04X:%04X", static_cast<unsigned>(site.module),
                static_cast<unsigned>(site.offset));
  return std::string("\r\n") + error_message(number) + " in " + "module " + kModuleName +
         " at address " + address + "\r\n";
}

}  // namespace zorb
