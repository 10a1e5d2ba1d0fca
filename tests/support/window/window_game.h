#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace zorb::testing {

// How a run ended: its exit code, or the signal that ended it.
struct RunEnd {
  int code = -1;
  int signal = 0;
};

// The real binary with --window on an X display, as a desktop starts it: standard input
// /dev/null (or a pipe the test writes to), standard output and error into a file, silent audio
// unless `env` (NAME=value entries, which replace the defaults) names a sound server. `program`,
// when given, is the command that starts the game instead (the Windows program under Wine), the
// extra arguments after it.
class WindowGame {
 public:
  enum class Input { kNothing, kPipe };
  WindowGame(const std::string& display, Input input, std::vector<std::string> extra_args = {},
             std::vector<std::string> env = {}, std::vector<std::string> program = {});
  ~WindowGame();  // kills it if it still runs
  WindowGame(const WindowGame&) = delete;
  WindowGame& operator=(const WindowGame&) = delete;

  pid_t pid() const { return pid_; }
  // With Input::kPipe: writes keys, or closes the pipe (the end of the input).
  void write_input(const std::string& bytes);
  void close_input();
  // Waits until the process has ended and is reaped; nullopt when it still runs at the limit.
  std::optional<RunEnd> wait_exit(std::chrono::milliseconds limit);
  // What it wrote on standard output and error.
  std::string output() const;

  // Runs xdotool with the arguments on the game's display (real X key events through XTEST);
  // true when it succeeded.
  bool xdotool(const std::vector<std::string>& args) const;

 private:
  std::string display_;
  std::vector<std::string> env_;
  std::string output_path_;
  pid_t pid_ = -1;
  int input_fd_ = -1;
  bool reaped_ = false;
};

// Runs a tool of the X server's (xdotool, setxkbmap) on the display; true when it succeeded.
bool run_on_display(const std::vector<std::string>& command, const std::string& display);

// Polls the condition until it holds or the limit has passed; true if it held.
bool wait_until(const std::function<bool()>& condition, std::chrono::milliseconds limit);

}  // namespace zorb::testing
