/*
 * Feeds argument arrays built in memory to the command line parser and checks what comes back: the
 * action, the log path, the chosen front end and the words of a refusal. The help and usage texts
 * are checked beside them, so that an option or control the tests name cannot drop out of the text
 * unnoticed. Tests that need only the action go through a small helper; those that need another
 * field call the parser directly.
 */
#include "frame/command_line.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace zorb {
namespace {

// Puts the program's name at index 0, as main receives it, so the arguments under test start at
// index 1. No null pointer follows the last argument, so the count alone marks the end of the
// array.
CommandAction parse(std::initializer_list<const char*> args) {
  std::vector<const char*> argv{"zorbellion"};
  argv.insert(argv.end(), args);
  return parse_command_line(static_cast<int>(argv.size()), argv.data()).action;
}

TEST(CommandLine, PlaysWithoutArgumentsAndRefusesAnythingUnknown) {
  EXPECT_EQ(parse({}), CommandAction::Play);
  EXPECT_EQ(parse({"--help"}), CommandAction::Help);
  EXPECT_EQ(parse({"-h"}), CommandAction::Help);
  EXPECT_EQ(parse({"--version"}), CommandAction::Version);
  EXPECT_EQ(parse({"--colour"}), CommandAction::Refuse);
  // An empty argument is refused like an unknown one, not skipped.
  EXPECT_EQ(parse({""}), CommandAction::Refuse);
  EXPECT_EQ(parse({"--help", "--version"}), CommandAction::Refuse);
}

TEST(CommandLine, LogTakesAFileToPlayWith) {
  const char* args[] = {"zorbellion", "--log", "run.log"};
  const CommandLine command = parse_command_line(3, args);
  EXPECT_EQ(command.action, CommandAction::Play);
  EXPECT_EQ(command.log_path, "run.log");
  EXPECT_EQ(parse({"--log"}), CommandAction::Refuse);
  EXPECT_EQ(parse({"--log", ""}), CommandAction::Refuse);
  // "a" is taken as the FILE, which leaves "b" as an argument of its own.
  EXPECT_EQ(parse({"--log", "a", "b"}), CommandAction::Refuse);
  EXPECT_EQ(parse({}), CommandAction::Play);
  EXPECT_NE(help_text().find("--log FILE"), std::string::npos);
  EXPECT_NE(usage_line("zorbellion").find("--log FILE"), std::string::npos);
}

TEST(CommandLine, WindowOrTerminalIsChosenOnceBesideTheLog) {
  // Gives -1 for a line that is not Play, so a refused line cannot pass for a choice through the
  // value its front_end happens to hold.
  const auto choice = [](std::initializer_list<const char*> args) {
    std::vector<const char*> argv{"zorbellion"};
    argv.insert(argv.end(), args);
    const CommandLine command = parse_command_line(static_cast<int>(argv.size()), argv.data());
    return command.action == CommandAction::Play ? command.front_end
                                                 : static_cast<FrontEndChoice>(-1);
  };
  EXPECT_EQ(choice({}), FrontEndChoice::kAuto);
  EXPECT_EQ(choice({"--window"}), FrontEndChoice::kWindow);
  EXPECT_EQ(choice({"--terminal"}), FrontEndChoice::kTerminal);
  EXPECT_EQ(choice({"--log", "run.log", "--window"}), FrontEndChoice::kWindow);
  EXPECT_EQ(choice({"--terminal", "--log", "run.log"}), FrontEndChoice::kTerminal);
  EXPECT_EQ(parse({"--window", "--terminal"}), CommandAction::Refuse);
  // Repeating the same choice is refused too, though the two do not conflict.
  EXPECT_EQ(parse({"--window", "--window"}), CommandAction::Refuse);
  EXPECT_EQ(parse({"--log", "a", "--log", "b"}), CommandAction::Refuse);
  EXPECT_EQ(parse({"--window", "--help"}), CommandAction::Refuse);
  EXPECT_EQ(parse({"--window", "--log"}), CommandAction::Refuse);
  const char* args[] = {"zorbellion", "--window", "--log", "run.log"};
  EXPECT_EQ(parse_command_line(4, args).log_path, "run.log");
  for (const char* option : {"--window", "--terminal"}) {
    EXPECT_NE(help_text().find(option), std::string::npos) << option;
    EXPECT_NE(usage_line("zorbellion").find(option), std::string::npos) << option;
  }
}

TEST(CommandLine, HelpFitsAnEightyColumnTerminal) {
  const std::string help = help_text();
  // The view points into help, which must outlive the loop.
  std::string_view text = help;
  // Each pass cuts off the line just measured, so end is the length of the next one in bytes: 79
  // passes, 80 fails.
  for (std::size_t end = text.find('\n'); end != std::string_view::npos; end = text.find('\n')) {
    EXPECT_LT(end, 80U) << text.substr(0, end);
    text.remove_prefix(end + 1);
  }
}

TEST(CommandLine, UsageIsOneLineAndHelpNamesEveryControl) {
  const std::string usage = usage_line("zorbellion");
  // The first newline is also the last character, so no second line can follow.
  EXPECT_EQ(usage.find('\n'), usage.size() - 1);
  for (const char* control : {"arrow", "Space", "E ", "gamepad"}) {
    EXPECT_NE(help_text().find(control), std::string::npos) << control;
  }
}

TEST(CommandLine, TheUsageLineOfARefusalNamesTheArgumentRefused) {
  struct Case {
    std::vector<const char*> args;
    const char* refusal;
  };
  // The argument named is the one at fault, not simply the first: "extra" after a valid
  // "--window". In the last case the control bytes come back as visible text, the single byte 0x1b
  // as the four characters \x1b, since a terminal would act on the raw bytes.
  const Case cases[] = {
      {{"--fast"}, "unknown argument '--fast'"},
      {{"--window", "extra"}, "unknown argument 'extra'"},
      {{""}, "unknown argument ''"},
      {{"--window", "--help"}, "'--help' takes no other argument"},
      {{"--log"}, "'--log' needs a FILE"},
      {{"--log", "a", "--log", "b"}, "'--log' given twice"},
      {{"--window", "--terminal"}, "'--window' and '--terminal': one of them, once"},
      {{"\x1b]2;owned\x07"}, "unknown argument '\\x1b]2;owned\\x07'"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"zorbellion"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    const CommandLine command = parse_command_line(static_cast<int>(argv.size()), argv.data());
    EXPECT_EQ(command.action, CommandAction::Refuse) << c.refusal;
    EXPECT_EQ(command.refusal, c.refusal);
    const std::string usage = usage_line("zorbellion", command.refusal);
    // Searching backwards from position 0 can match only at the very start, so this tests a
    // prefix.
    EXPECT_EQ(usage.rfind(std::string("zorbellion: ") + c.refusal + "; usage: zorbellion ", 0), 0u)
        << usage;
    EXPECT_EQ(usage.find('\n'), usage.size() - 1) << "one line";
  }
}

}  // namespace
}  // namespace zorb
