// Every file that a release carries names the version that the program reports.
#include <gtest/gtest.h>

#include <regex>
#include <string>

#include "support/file_text.h"

namespace zorb::testing {
namespace {

// The first match's group of the pattern in a file of the sources, or "" without one.
std::string first_match(const std::string& name, const std::string& pattern) {
  const std::string text = file_text(std::string(ZORBELLION_SOURCE_DIR) + "/" + name);
  std::smatch match;
  return std::regex_search(text, match, std::regex(pattern)) ? match[1].str() : "";
}

TEST(ReleaseFiles, NameTheVersionThatTheProgramReports) {
  const std::string version = ZORBELLION_VERSION;
  // The newest entry of each comes first.
  EXPECT_EQ(first_match("debian/changelog", R"(^zorbellion \(([^)]+)\))"), version);
  EXPECT_EQ(first_match("data/example.quillfen.zorbellion.metainfo.xml",
                        R"(<release version="([^"]+)\")"),
            version);
  EXPECT_EQ(first_match("man/zorbellion.6", R"(\.TH ZORBELLION 6 \S+ "Zorbellion ([^"]+)\")"),
            version);
}

}  // namespace
}  // namespace zorb::testing
