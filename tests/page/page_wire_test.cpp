#include "page/page_wire.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <string_view>

namespace zorb::web {
namespace {

std::string source_text(const std::string& path) {
  std::ifstream file(std::string(ZORBELLION_SOURCE_DIR) + "/" + path);
  EXPECT_TRUE(file) << path;
  std::ostringstream text;
  text << file.rdbuf();
  return text.str();
}

using Declarations = std::map<std::string, std::string>;

// How a file declares a constant: on a line of its own after any indentation, `start` NAME
// `separator` NUMBER `end`. Every line that begins with `begins` is meant as one.
struct DeclarationForm {
  std::string_view begins;
  std::string_view start;
  std::string_view separator;
  std::string_view end;
};

bool is_name(std::string_view text) {
  return text.size() > 1 && text[0] == 'k' &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isalnum(c) != 0; });
}

bool is_number(std::string_view text) {
  if (text.starts_with('-')) text.remove_prefix(1);
  return !text.empty() &&
         std::all_of(text.begin(), text.end(), [](char c) { return std::isdigit(c) != 0; });
}

// The constants that the lines of the file declare, by name, with their values as written. A
// line that starts a declaration but does not declare one plain number is an error: its constant
// could not be compared.
Declarations declared(const std::string& path, const DeclarationForm& form) {
  Declarations constants;
  std::istringstream text(source_text(path));
  for (std::string whole; std::getline(text, whole);) {
    std::string_view line(whole);
    line.remove_prefix(std::min(line.find_first_not_of(' '), line.size()));
    if (!line.starts_with(form.begins)) continue;
    const bool started = line.starts_with(form.start);
    line.remove_prefix(started ? form.start.size() : 0);
    const std::size_t separator = line.find(form.separator);
    const std::string_view name = line.substr(0, separator);
    std::string_view value;
    if (started && separator != std::string_view::npos && line.ends_with(form.end)) {
      value = line.substr(separator + form.separator.size());
      value.remove_suffix(form.end.size());
    }
    if (is_name(name) && is_number(value)) {
      constants[std::string(name)] = std::string(value);
    } else {
      ADD_FAILURE() << path << ": not a plain number: " << whole;
    }
  }
  return constants;
}

TEST(PageWire, TheProgramAndThePagesScriptDeclareTheSameFormats) {
  const Declarations program =
      declared("src/page/page_wire.h", {"inline constexpr ", "inline constexpr int ", " = ", ";"});
  const Declarations script = declared("web/page_wire.js", {"k", "", ": ", ","});
  EXPECT_GE(program.size(), 20U);
  EXPECT_EQ(program, script);
}

TEST(PageWire, TimesCrossAsMillisecondsAndComeBackToTheNanosecond) {
  EXPECT_EQ(wire::ms_of_ns(1'500'000), 1.5);
  for (const std::int64_t ns : {std::int64_t{0}, std::int64_t{1}, std::int64_t{1'716'557},
                                std::int64_t{86'400} * kNanosPerSecond + 7}) {
    EXPECT_EQ(wire::ns_of_ms(wire::ms_of_ns(ns)), ns);
  }
}

}  // namespace
}  // namespace zorb::web
