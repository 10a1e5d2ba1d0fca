/*
 * Starts a program, or a function in a forked child, on a new pseudo-terminal and drives it from
 * the test's side. The constructors fork through start(); from then on the master descriptor
 * carries output to the sink and typed bytes to the program, while an optional pipe feeds standard
 * input. No thread reads in the background: output moves when a method pumps, and the waits pump
 * as they go so that a full terminal doesn't hold the program up. Once the end has been collected,
 * status_ holds it, which also marks the pid as no longer to be signalled by the destructor.
 */
#include "support/terminal/pty_process.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "support/exec_args.h"

namespace zorb::testing {

namespace {

using Clock = std::chrono::steady_clock;

void redirect_streams(const PtyOptions& options, int stdin_read) {
  // The copy made by dup2() doesn't inherit close-on-exec, so descriptor 0 survives the exec
  // although the pipe was opened with O_CLOEXEC. A stdin_file that opens replaces the pipe in
  // turn.
  if (stdin_read >= 0) dup2(stdin_read, STDIN_FILENO);
  if (!options.stdin_file.empty()) {
    const int in = open(options.stdin_file.c_str(), O_RDONLY);
    if (in >= 0) dup2(in, STDIN_FILENO);
  }
  if (!options.stdout_file.empty()) {
    const int out = open(options.stdout_file.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (out >= 0) dup2(out, STDOUT_FILENO);
  }
}

[[noreturn]] void exec_child(const std::string& binary, const std::vector<std::string>& args,
                             const PtyOptions& options, int stdin_read) {
  redirect_streams(options, stdin_read);
  clearenv();
  // putenv() keeps the pointer and copies nothing, so the strings in options.env must stay alive
  // and unchanged until execv().
  for (const std::string& entry : options.env) putenv(const_cast<char*>(entry.c_str()));
  std::vector<std::string> command{binary};
  command.insert(command.end(), args.begin(), args.end());
  std::vector<char*> argv = exec_args(command);
  for (int fd = 3; fd < 256; ++fd) close(fd);
  execv(binary.c_str(), argv.data());
  _exit(127);
}

// What a shell would read next from the terminal, read without waiting for a line end. As a
// shell does, it takes the terminal back into the foreground first.
void record_leftover_input(const std::string& path, int for_ms) {
  // The caller is in a background group at this point. It has to ignore SIGTTOU, as run_as_job()
  // does, or this call would stop it.
  tcsetpgrp(STDIN_FILENO, getpgrp());
  termios modes{};
  tcgetattr(STDIN_FILENO, &modes);
  termios immediate = modes;
  immediate.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
  // With both at zero a read returns at once with whatever has arrived, and poll() does the
  // waiting.
  immediate.c_cc[VMIN] = 0;
  immediate.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &immediate);
  char buffer[4096];
  ssize_t n = 0;
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(for_ms);
  // Runs until the time is up, the buffer is full or nothing more comes. With for_ms 0 it makes
  // one pass: a poll that doesn't wait, then at most one read.
  do {
    pollfd ready{STDIN_FILENO, POLLIN, 0};
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        until - std::chrono::steady_clock::now());
    if (poll(&ready, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) break;
    const ssize_t got = read(STDIN_FILENO, buffer + n, sizeof buffer - static_cast<std::size_t>(n));
    if (got <= 0) break;
    n += got;
  } while (std::chrono::steady_clock::now() < until && n < static_cast<ssize_t>(sizeof buffer));
  tcsetattr(STDIN_FILENO, TCSANOW, &modes);
  std::ofstream file(path, std::ios::binary);
  if (n > 0) file.write(buffer, n);
  if (n < 0) file << "read failed: " << std::strerror(errno);
}

// The pty's session leader stands in for a shell: it runs the program in a foreground process
// group of its own and ends as the program ended.
void run_as_job(const std::function<void(int)>& child, int stdin_read,
                const std::string& leftover_input_file, int leftover_input_ms) {
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    child(stdin_read);
    _exit(127);
  }
  // Parent and child both set the group, because either may run first and the group must exist
  // before tcsetpgrp() names it.
  setpgid(job, job);
  // Set after the fork so that the job keeps the default action; an ignored signal would stay
  // ignored through its exec.
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(STDIN_FILENO, job);
  int wait_status = 0;
  while (waitpid(job, &wait_status, 0) < 0 && errno == EINTR) {
  }
  if (!leftover_input_file.empty()) record_leftover_input(leftover_input_file, leftover_input_ms);
  // Dying of the same signal passes it on to the test: a job killed by signal 15 is decoded as
  // {-1, 15}, one that exits with 3 as {3, 0}.
  if (WIFSIGNALED(wait_status)) {
    signal(WTERMSIG(wait_status), SIG_DFL);
    raise(WTERMSIG(wait_status));
  }
  _exit(WEXITSTATUS(wait_status));
}

ExitStatus decode(int wait_status) {
  if (WIFSIGNALED(wait_status)) return ExitStatus{-1, WTERMSIG(wait_status)};
  return ExitStatus{WEXITSTATUS(wait_status), 0};
}

}  // namespace

termios fresh_terminal_modes() {
  int master = -1;
  int slave = -1;
  winsize size{25, 80, 0, 0};
  openpty(&master, &slave, nullptr, nullptr, &size);
  termios modes{};
  tcgetattr(slave, &modes);
  close(slave);
  close(master);
  return modes;
}

PtyProcess::PtyProcess(const std::string& binary, const std::vector<std::string>& args,
                       PtyOptions options, Sink sink)
    : sink_(std::move(sink)) {
  // Capturing by reference is enough: the lambda runs in the forked child, inside start(), while
  // the parameters are still alive.
  start([&](int stdin_read) { exec_child(binary, args, options, stdin_read); }, options);
}

PtyProcess::PtyProcess(const std::function<int()>& child_main, PtyOptions options, Sink sink)
    : sink_(std::move(sink)) {
  start(
      [&](int stdin_read) {
        redirect_streams(options, stdin_read);
        std::fflush(nullptr);
        // Leaves without running the exit handlers and static destructors the child inherited from
        // the test process.
        _exit(child_main());
      },
      options);
}

void PtyProcess::start(const std::function<void(int stdin_read)>& child,
                       const PtyOptions& options) {
  int pipe_fds[2] = {-1, -1};
  if (options.stdin_pipe && pipe2(pipe_fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe");
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.cols);
  pid_ = forkpty(&master_, nullptr, nullptr, &size);
  if (pid_ < 0) throw std::runtime_error("forkpty");
  if (pid_ == 0) {
    if (options.job_control) {
      run_as_job(child, pipe_fds[0], options.leftover_input_file, options.leftover_input_ms);
    }
    child(pipe_fds[0]);
    _exit(127);
  }
  if (options.stdin_pipe) {
    // Reading is the child's side alone; the test keeps just the write end.
    close(pipe_fds[0]);
    stdin_write_ = pipe_fds[1];
  }
  // Non-blocking, so that type() gets EAGAIN from a full terminal and can pump, where a blocking
  // write could wait on a program that is itself stuck writing.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);
}

PtyProcess::~PtyProcess() {
  // Without a status the child is not yet reaped and its pid can't have been reused, so the kill
  // can't hit another process.
  if (!status_ && pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (stdin_write_ >= 0) close(stdin_write_);
  if (master_ >= 0) close(master_);
}

void PtyProcess::pump(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  for (;;) {
    // Output already waiting is read even past the deadline. Without a hook the first empty read
    // ends the pump; with one, an empty read may just be the end of a short slice, so it goes on
    // until the deadline.
    if (read_once(deadline)) continue;
    if (on_pump_ && Clock::now() < deadline) continue;
    return;
  }
}

bool PtyProcess::read_once(std::chrono::steady_clock::time_point deadline) {
  if (on_pump_) on_pump_();
  auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
  if (on_pump_) left = std::min(left, std::chrono::milliseconds(2));
  pollfd poll_fd{master_, POLLIN, 0};
  if (poll(&poll_fd, 1, static_cast<int>(std::max<long>(0, left.count()))) <= 0) return false;
  char buffer[65536];
  const ssize_t n = read(master_, buffer, sizeof buffer);
  if (n <= 0) return false;  // EIO once the program and its children closed the terminal
  if (sink_) sink_(std::string_view(buffer, static_cast<std::size_t>(n)));
  return true;
}

// The predicate is asked after every read, so that the moment it first holds is known to within
// one read of the program's output; what the program goes on writing at once (the rest of its
// picture) is still taken before the predicate's holding is reported.
bool PtyProcess::pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  while (!done()) {
    const auto now = Clock::now();
    if (now >= deadline) return false;
    // Slices of at most 5 ms let a predicate that depends on time, not on output, be asked again
    // while the program is silent.
    read_once(std::min(deadline, now + std::chrono::milliseconds(5)));
  }
  held_at_ = Clock::now();
  pump(std::chrono::milliseconds(5));
  return true;
}

void PtyProcess::type(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = write(master_, bytes.data(), bytes.size());
    if (n < 0 && errno == EAGAIN) {
      // Reading the program's output lets it get on to its input. This can call the sink and the
      // hook in the middle of type().
      pump(std::chrono::milliseconds(1));
      continue;
    }
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyProcess::feed_stdin(std::string_view bytes) {
  while (!bytes.empty() && stdin_write_ >= 0) {
    const ssize_t n = write(stdin_write_, bytes.data(), bytes.size());
    if (n <= 0) return;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
}

void PtyProcess::close_stdin() {
  if (stdin_write_ >= 0) close(stdin_write_);
  // The -1 turns later feed_stdin() calls into no-ops and keeps the destructor from closing the
  // descriptor again.
  stdin_write_ = -1;
}

void PtyProcess::resize(int rows, int cols) {
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);  // the kernel sends SIGWINCH to the program
}

void PtyProcess::send_signal(int signal_number) {
  kill(pid_, signal_number);
}

void PtyProcess::signal_foreground(int signal_number) {
  const pid_t group = tcgetpgrp(master_);
  // A negative pid addresses the whole process group.
  if (group > 0) kill(-group, signal_number);
}

bool PtyProcess::foreground_stopped() const {
  std::ifstream file("/proc/" + std::to_string(tcgetpgrp(master_)) + "/stat");
  std::string pid, name, state;
  return file >> pid >> name >> state && state == "T";
}

bool PtyProcess::waiting_for_stdin() const {
  // Every byte fed so far has been taken...
  int unread = 0;
  if (stdin_write_ >= 0 && (ioctl(stdin_write_, FIONREAD, &unread) != 0 || unread != 0)) {
    return false;
  }
  // ...and the game thread sits in a read of standard input or a poll for it. The first fields
  // of /proc/<pid>/syscall are the system call's number and its first argument.
  std::ifstream file("/proc/" + std::to_string(pid_) + "/syscall");
  // A process that isn't blocked has the word "running" here, so reading a number fails and the
  // answer is false. A line that begins "0 0x0" is a read of descriptor 0. The call numbers are
  // those of x86-64 Linux.
  long number = -1;
  std::string first_argument;
  if (!(file >> number >> first_argument)) return false;
  constexpr long kRead = 0, kPoll = 7, kPpoll = 271;
  return (number == kRead && first_argument == "0x0") || number == kPoll || number == kPpoll;
}

std::optional<ExitStatus> PtyProcess::wait_exit(std::chrono::milliseconds timeout) {
  const auto deadline = Clock::now() + timeout;
  // The status can be collected from the kernel once, so it is kept, and a later call returns it
  // without waitpid().
  while (!status_) {
    int wait_status = 0;
    if (waitpid(pid_, &wait_status, WNOHANG) == pid_) {
      status_ = decode(wait_status);
      break;
    }
    if (Clock::now() >= deadline) return std::nullopt;
    pump(std::chrono::milliseconds(5));
  }
  // The last output may still be in the terminal after the program has ended; this takes it to the
  // sink.
  pump(std::chrono::milliseconds(20));
  return status_;
}

termios PtyProcess::terminal_modes() const {
  termios modes{};
  tcgetattr(master_, &modes);
  return modes;
}

}  // namespace zorb::testing
