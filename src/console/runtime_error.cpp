/*
 * Maps error numbers to their report texts and throws the illegal function call error.
 */
#include "console/runtime_error.h"

namespace zorb {

const char* RuntimeError::what() const noexcept {
  // The text is a string literal, so the pointer outlives the exception.
  return error_message(number_);
}

const char* error_message(int number) noexcept {
  switch (number) {
    case kIllegalFunctionCall:
      return "Illegal function call";
    case kOutOfStringSpace:
      return "Out of string space";
    default:
      return "Unprintable error";
  }
}

void raise_illegal_function_call(ErrorSite site) {
  throw RuntimeError(kIllegalFunctionCall, site);
}

}  // namespace zorb
