/*
 * Starts the game as a child process on an X display and lets a test send it keys, wait for its
 * end and read its output. The constructor forks, and the child sets up its standard streams and
 * environment before it runs the command. The parent keeps the process id, the write end of the
 * pipe and the output file's path. Once a wait has reaped the child, the object no longer signals
 * or waits for that id. Helper tools run through the same environment setup, but are waited for at
 * once.
 */
#include "support/window/window_game.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <thread>

namespace zorb::testing {

namespace {

// Runs in a forked child and does not return. The command is taken by value because execvp wants
// writable strings, and argv points into them.
[[noreturn]] void exec_on_display(std::vector<std::string> command, const std::string& display,
                                  const std::vector<std::string>& env = {}) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (std::string& word : command) argv.push_back(word.data());
  argv.push_back(nullptr);
  setenv("DISPLAY", display.c_str(), 1);
  unsetenv("WAYLAND_DISPLAY");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  // In a sanitizer build: the X and D-Bus libraries that SDL's video loads keep memory to the
  // end and are unloaded before the leak check, which then cannot even name them. The window's
  // own code is checked for leaks in process, on SDL's dummy video driver.
  setenv("LSAN_OPTIONS", "detect_leaks=0", 1);
  // Applied after the defaults above, so that the caller's entries win.
  for (const std::string& entry : env) {
    const std::size_t equals = entry.find('=');
    setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1);
  }
  execvp(argv[0], argv.data());
  // _exit skips the exit handlers and stdio buffers copied from the test process. 127 is the
  // shell's code for a command that could not be run.
  _exit(127);
}

void redirect(int fd, const char* path, int flags) {
  const int opened = open(path, flags, 0644);
  dup2(opened, fd);
  close(opened);
}

std::optional<RunEnd> end_of(int wait_status) {
  // A run killed by SIGKILL gives code -1 and signal 9, an ordinary exit with 2 gives code 2 and
  // signal 0.
  if (WIFSIGNALED(wait_status)) return RunEnd{-1, WTERMSIG(wait_status)};
  return RunEnd{WEXITSTATUS(wait_status), 0};
}

}  // namespace

WindowGame::WindowGame(const std::string& display, Input input, std::vector<std::string> extra_args,
                       std::vector<std::string> env, std::vector<std::string> program)
    : display_(display),
      env_(std::move(env)),
      output_path_((std::filesystem::temp_directory_path() / "window_game_").string() +
                   std::to_string(getpid()) + "_" + display.substr(1)) {
  int keys[2] = {-1, -1};
  // Both ends close on exec; the dup2 copy on standard input stays open. If the game kept a write
  // end, it would not see the end of its input after close_input.
  if (input == Input::kPipe && pipe2(keys, O_CLOEXEC) != 0) return;
  std::vector<std::string> command = program.empty()
                                         ? std::vector<std::string>{ZORBELLION_BINARY, "--window"}
                                         : std::move(program);
  command.insert(command.end(), extra_args.begin(), extra_args.end());
  pid_ = fork();
  if (pid_ == 0) {
    if (input == Input::kPipe) {
      dup2(keys[0], STDIN_FILENO);
    } else {
      redirect(STDIN_FILENO, "/dev/null", O_RDONLY);
    }
    redirect(STDOUT_FILENO, output_path_.c_str(), O_WRONLY | O_CREAT | O_TRUNC);
    // Sharing one open file gives both streams one offset, so their output is appended in order
    // instead of overwriting each other.
    dup2(STDOUT_FILENO, STDERR_FILENO);
    setsid();  // no terminal: the window is its console
    exec_on_display(command, display_, env_);
  }
  if (input == Input::kPipe) {
    close(keys[0]);
    input_fd_ = keys[1];
  }
}

WindowGame::~WindowGame() {
  close_input();
  // A reaped id may already belong to another process, so it must not be signalled. The wait after
  // the kill leaves no zombie behind.
  if (pid_ > 0 && !reaped_) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  std::remove(output_path_.c_str());
}

void WindowGame::write_input(const std::string& bytes) {
  if (input_fd_ < 0) return;
  // A partial write counts as a failure too, since the test's remaining keys would be lost.
  if (write(input_fd_, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()))
    throw std::runtime_error("the program's standard input did not take the keys");
}

void WindowGame::close_input() {
  if (input_fd_ >= 0) close(input_fd_);
  // Makes a second call do nothing, including the destructor's after a test has closed the input
  // itself.
  input_fd_ = -1;
}

std::optional<RunEnd> WindowGame::wait_exit(std::chrono::milliseconds limit) {
  if (pid_ <= 0 || reaped_) return std::nullopt;
  // The descriptor becomes readable when the process ends, so poll can wait with a time limit,
  // which waitpid lacks.
  const int exited = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
  pollfd ready{exited, POLLIN, 0};
  const bool ended = poll(&ready, 1, static_cast<int>(limit.count())) == 1;
  close(exited);
  if (!ended) return std::nullopt;
  int wait_status = 0;
  // Returns at once, as the process has ended. The result is handed out only here; later calls
  // return nullopt.
  waitpid(pid_, &wait_status, 0);
  reaped_ = true;
  return end_of(wait_status);
}

std::string WindowGame::output() const {
  std::ifstream file(output_path_);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

bool WindowGame::xdotool(const std::vector<std::string>& args) const {
  std::vector<std::string> command{"xdotool"};
  command.insert(command.end(), args.begin(), args.end());
  return run_on_display(command, display_);
}

bool run_on_display(const std::vector<std::string>& command, const std::string& display) {
  const pid_t tool = fork();
  if (tool == 0) {
    redirect(STDOUT_FILENO, "/dev/null", O_WRONLY);
    exec_on_display(command, display);
  }
  int status = 0;
  // A signal can interrupt the wait before the tool has ended, so it is repeated.
  while (waitpid(tool, &status, 0) < 0 && errno == EINTR) {
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The condition is tested before the clock, so it is tried once even with a limit of zero, and
  // again after the last sleep.
  while (!condition()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

}  // namespace zorb::testing
