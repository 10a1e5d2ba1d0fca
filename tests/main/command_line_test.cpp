/*
 * Checks which action parse_command_line chooses for a list of arguments, and the form of the
 * usage and help texts.
 */
#include "main/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace zorb {
namespace {

CommandAction parse(std::initializer_list<const char*> args) {
  // The program's name takes argv[0], as main receives it, so an empty list still gives an argc of
  // 1.
  std::vector<const char*> argv{"zorbellion"};
  argv.insert(argv.end(), args);
  return parse_command_line(static_cast<int>(argv.size()), argv.data());
}

TEST(CommandLine, PlaysWithoutArgumentsAndRefusesAnythingUnknown) {
  EXPECT_EQ(parse({}), CommandAction::Play);
  EXPECT_EQ(parse({"--help"}), CommandAction::Help);
  EXPECT_EQ(parse({"-h"}), CommandAction::Help);
  EXPECT_EQ(parse({"--version"}), CommandAction::Version);
  EXPECT_EQ(parse({"--colour"}), CommandAction::Refuse);
  EXPECT_EQ(parse({""}), CommandAction::Refuse);
  EXPECT_EQ(parse({"--help", "--version"}), CommandAction::Refuse);
}

TEST(CommandLine, UsageIsOneLineAndHelpNamesEveryControl) {
  const std::string usage = usage_line("zorbellion");
  // The first newline must be the last character; a usage line without one fails too, as find then
  // gives npos.
  EXPECT_EQ(usage.find('\n'), usage.size() - 1);
  for (const char* control : {"arrow", "Space", "E ", "gamepad"}) {
    EXPECT_NE(help_text().find(control), std::string::npos) << control;
  }
}

}  // namespace
}  // namespace zorb
