#pragma once

#include <string>

#include "console/runtime_error.h"

namespace zorb {

// The module name that every fatal report carries.
inline constexpr const char* kModuleName = "ZORBELL2";

// The fatal report line as written to standard output: CR LF, the error's message, " in module
// ZORBELL2 at address ", the site as MMMM:SSSS in upper-case hex, CR LF.
std::string fatal_report_text(int number, ErrorSite site);

inline constexpr const char* kKeyPrompt = "Hit any key to return to system";

// A failure to allocate memory is reported as "Out of string space" from this site.
inline constexpr ErrorSite kOutOfMemorySite{site_module::kProgram, 0x0001};

}  // namespace zorb
