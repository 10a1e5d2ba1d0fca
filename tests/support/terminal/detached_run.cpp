/*
 * Forks a child that leaves the test's terminal by starting its own session, lets the caller
 * arrange its descriptors, then replaces it with the program. The parent waits under a time limit
 * and reaps the child whether it ended by itself or had to be killed, so no zombie is left.
 */
#include "support/terminal/detached_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "support/exec_args.h"

namespace zorb::testing {

std::optional<ExitStatus> run_without_terminal(const std::vector<std::string>& args,
                                               const std::function<void()>& arrange_streams,
                                               std::chrono::milliseconds limit,
                                               const std::vector<std::string>& env) {
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();
    arrange_streams();
    std::vector<std::string> command{ZORBELLION_BINARY};
    command.insert(command.end(), args.begin(), args.end());
    std::vector<char*> argv = exec_args(command);
    std::vector<char*> envp = exec_args(env);
    execve(ZORBELLION_BINARY, argv.data(), envp.data());
    _exit(127);
  }
  // A pidfd turns readable when its process ends, so poll() gives the timed wait that waitpid()
  // lacks. It reaps nothing: the status is still there for the waitpid() below.
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid, 0));
  pollfd ready{exited, POLLIN, 0};
  const bool ended = poll(&ready, 1, static_cast<int>(limit.count())) == 1;
  close(exited);
  if (!ended) kill(pid, SIGKILL);
  int wait_status = 0;
  waitpid(pid, &wait_status, 0);
  if (!ended) return std::nullopt;
  if (WIFSIGNALED(wait_status)) return ExitStatus{-1, WTERMSIG(wait_status)};
  return ExitStatus{WEXITSTATUS(wait_status), 0};
}

void redirect(int fd, const std::string& path, int flags) {
  const int opened = open(path.c_str(), flags, 0644);
  dup2(opened, fd);
  close(opened);
}

}  // namespace zorb::testing
