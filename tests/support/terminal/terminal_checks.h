#pragma once

#include <chrono>
#include <functional>
#include <string>
#include <vector>

#include "support/terminal/game_session.h"

namespace zorb::testing {

// After the run: the terminal's modes are those of a fresh terminal and the cursor shows.
// GoogleTest expectations, so it lives apart from the session that the benchmarks use too.
void expect_terminal_as_before(GameSession& session);

// --help and --version exit with 0 and show their text, any other argument is refused with 2 and
// named: each run with the session options that `options_for` makes for its arguments.
void expect_command_line_answers(
    const std::function<SessionOptions(const std::vector<std::string>&)>& options_for,
    std::chrono::milliseconds timeout);

}  // namespace zorb::testing
