// The Debian package builds from what `make play` and `make web` install: a package that either
// comes to need must be among the package's build dependencies too, or the package stops
// building wherever it is not installed by chance.
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "support/file_text.h"

namespace zorb::testing {
namespace {

std::string source_file(const std::string& name) {
  return file_text(std::string(ZORBELLION_SOURCE_DIR) + "/" + name);
}

// The packages that a list of scripts/install-deps.sh names itself, `name=(a b ...)`.
std::set<std::string> install_list(const std::string& script, const std::string& name) {
  std::smatch match;
  std::set<std::string> packages;
  if (!std::regex_search(script, match, std::regex("\n" + name + R"(=\(([^)]*)\))"))) {
    return packages;
  }
  std::istringstream words(match[1].str());
  for (std::string word; words >> word;) {
    if (word.rfind("\"${", 0) != 0) packages.insert(word);
  }
  return packages;
}

// The package names of debian/control's Build-Depends, without versions or build profiles.
std::set<std::string> build_depends(const std::string& control) {
  std::smatch match;
  std::set<std::string> packages;
  if (!std::regex_search(control, match, std::regex(R"(\nBuild-Depends:((\s+[^\n]*\n)+?)\S)"))) {
    return packages;
  }
  const std::string field = match[1].str();
  const std::regex name(R"(([a-z0-9][a-z0-9+.-]+)[^,]*,?)");
  for (auto it = std::sregex_iterator(field.begin(), field.end(), name);
       it != std::sregex_iterator(); ++it) {
    packages.insert((*it)[1].str());
  }
  return packages;
}

TEST(ReleaseFiles, ThePackageBuildDependsOnWhatMakePlayAndMakeWebInstall) {
  // Names the package gives otherwise, or "" for what it need not name.
  const std::map<std::string, std::string> kInPackage = {
      {"g++", ""},                // build-essential, which every package build has
      {"pkg-config", "pkgconf"},  // the same tool, by the package that provides it
      {"python3", ""},            // for make serve, not for building
  };
  const std::string script = source_file("scripts/install-deps.sh");
  std::set<std::string> needed = install_list(script, "play");
  needed.merge(install_list(script, "web"));
  ASSERT_GT(needed.size(), 5u) << "scripts/install-deps.sh's play and web lists";
  const std::set<std::string> declared = build_depends(source_file("debian/control"));
  ASSERT_TRUE(declared.count("debhelper-compat") != 0) << "debian/control's Build-Depends";
  for (const std::string& package : needed) {
    const auto renamed = kInPackage.find(package);
    const std::string name = renamed == kInPackage.end() ? package : renamed->second;
    if (!name.empty()) {
      EXPECT_TRUE(declared.count(name) != 0) << name;
    }
  }
}

}  // namespace
}  // namespace zorb::testing
