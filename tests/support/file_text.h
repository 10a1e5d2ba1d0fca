#pragma once

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace zorb::testing {

// Everything a file open on fd holds, read from its start.
inline std::string whole_file(int fd) {
  std::string text;
  char buffer[4096];
  lseek(fd, 0, SEEK_SET);
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<std::size_t>(n));
  }
  return text;
}

// Everything the file at the path holds; "" when it cannot be read.
inline std::string file_text(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace zorb::testing
