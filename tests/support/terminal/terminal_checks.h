#pragma once

#include "support/terminal/game_session.h"

namespace zorb::testing {

// After the run: the terminal's modes are those of a fresh terminal and the cursor shows.
// GoogleTest expectations, so it lives apart from the session that the benchmarks use too.
void expect_terminal_as_before(GameSession& session);

}  // namespace zorb::testing
