// A termination signal that arrives while the game thread is busy between two waits: it
// interrupts no wait, so the next wait must see it for itself.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <ostream>
#include <string>

#include "console/console.h"
#include "console/program_end.h"
#include "linux/program.h"
#include "support/terminal/pty_process.h"
#include "terminal/terminal.h"

namespace zorb {
namespace {

using namespace std::chrono_literals;
using testing::PtyOptions;
using testing::PtyProcess;

// Draws, then takes the signal as it would arrive mid-frame, then waits for a key that never
// comes.
int run_signalled_before_key_wait() {
  const auto game = [](Console& console, GameState&, ScreensAroundPlay&) {
    console.screen.clear_screen();
    raise(SIGTERM);  // its handler runs before raise() returns: no wait is under way
    console.controls.wait_key();
    end_program();
  };
  return run_program(ProgramParts{host::Terminal::open_controlling, game});
}

struct KeySource {
  const char* name;
  bool stdin_pipe;
};

void PrintTo(const KeySource& source, std::ostream* out) {
  *out << source.name;
}

class BusySignalTest : public ::testing::TestWithParam<KeySource> {};

TEST_P(BusySignalTest, ASignalTakenBeforeAKeyWaitEndsTheRunByThatSignal) {
  PtyOptions options;
  options.stdin_pipe = GetParam().stdin_pipe;
  PtyProcess process(run_signalled_before_key_wait, options, nullptr);
  const auto status = process.wait_exit(5s);
  ASSERT_TRUE(status.has_value()) << "the key wait missed the signal";
  EXPECT_EQ(status->signal, SIGTERM);
}

INSTANTIATE_TEST_SUITE_P(KeySources, BusySignalTest,
                         ::testing::Values(KeySource{"Terminal", false},
                                           KeySource{"StdinPipe", true}),
                         [](const auto& instance) { return std::string(instance.param.name); });

}  // namespace
}  // namespace zorb
