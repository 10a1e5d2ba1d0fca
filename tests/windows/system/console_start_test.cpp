// Which consoles a start from Explorer or a shortcut leaves the program in, as against those a
// player types in: the ways of starting it that Wine cannot show.
#include "windows/system/console_start.h"

#include <gtest/gtest.h>

#include "support/param_names.h"

namespace zorb::windows {
namespace {

struct StartCase {
  const char* name;
  ConsoleAtStart console;
  bool without_console;
};

class ConsoleStart : public ::testing::TestWithParam<StartCase> {};

TEST_P(ConsoleStart, TellsAStartWithoutAConsoleToPlayIn) {
  EXPECT_EQ(started_without_console(GetParam().console), GetParam().without_console);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ConsoleStart,
    ::testing::Values(StartCase{"DetachedWithNoConsole", {false, 0, false}, true},
                      StartCase{"FromExplorerInAConsoleOfItsOwn", {true, 1, true}, true},
                      StartCase{"FromTheCommandPromptInItsConsole", {true, 2, true}, false},
                      StartCase{
                          "InAPseudoConsoleOfItsOwnAsWineInAUnixTerminal", {true, 1, false}, false},
                      StartCase{"FromAShellInAPseudoConsoleAsOverSsh", {true, 2, false}, false}),
    testing::ByName());

}  // namespace
}  // namespace zorb::windows
