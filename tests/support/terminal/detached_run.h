#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "support/terminal/pty_process.h"

namespace zorb::testing {

// Runs the built program in a session of its own, so with no controlling terminal (as cron, a
// service or `ssh host zorbellion` run it), its streams arranged by the given step in the child,
// with only the environment given. The exit status, or nullopt when it still ran at the limit
// (it is then killed).
std::optional<ExitStatus> run_without_terminal(const std::vector<std::string>& args,
                                               const std::function<void()>& arrange_streams,
                                               std::chrono::milliseconds limit,
                                               const std::vector<std::string>& env = {
                                                   "SDL_AUDIODRIVER=dummy"});

// In the child: the descriptor opened on the path instead.
void redirect(int fd, const std::string& path, int flags);

}  // namespace zorb::testing
