#pragma once

#include <string>
#include <vector>

namespace zorb::testing {

// The null-terminated list of C strings that execv() and execve() take, for the program's
// arguments or its environment; valid while `strings` lives unchanged.
inline std::vector<char*> exec_args(const std::vector<std::string>& strings) {
  std::vector<char*> out;
  out.reserve(strings.size() + 1);
  for (const std::string& text : strings) out.push_back(const_cast<char*>(text.c_str()));
  out.push_back(nullptr);
  return out;
}

}  // namespace zorb::testing
