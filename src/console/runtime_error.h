#pragma once

#include <cstdint>
#include <exception>

namespace zorb {

// Error numbers that the console services and the program frame can raise.
inline constexpr int kIllegalFunctionCall = 5;
inline constexpr int kOutOfStringSpace = 14;

// Where a failure was raised: a module number and a call site within it, both stable across
// builds, so that a report names the same place every time. Shown as MMMM:SSSS.
struct ErrorSite {
  std::uint16_t module;
  std::uint16_t offset;
};

// Module numbers of ErrorSite. Each module numbers its own call sites.
namespace site_module {
inline constexpr std::uint16_t kTextScreen = 0x0001;
inline constexpr std::uint16_t kStrings = 0x0002;
inline constexpr std::uint16_t kMusic = 0x0003;
inline constexpr std::uint16_t kInput = 0x0004;
inline constexpr std::uint16_t kProgram = 0x0005;
}  // namespace site_module

// The one failure type of the console services: fatal, reported by the program frame.
class RuntimeError : public std::exception {
 public:
  RuntimeError(int number, ErrorSite site) noexcept : number_(number), site_(site) {}

  int number() const noexcept { return number_; }
  ErrorSite site() const noexcept { return site_; }
  const char* what() const noexcept override;

 private:
  int number_;
  ErrorSite site_;
};

// The report's wording of an error number: "Illegal function call", "Out of string space", or
// "Unprintable error" for a number with no message of its own.
const char* error_message(int number) noexcept;

[[noreturn]] void raise_illegal_function_call(ErrorSite site);

// Raises "Illegal function call" from the site unless the argument was in range.
inline void require_in_range(bool in_range, ErrorSite site) {
  if (!in_range) raise_illegal_function_call(site);
}

}  // namespace zorb
