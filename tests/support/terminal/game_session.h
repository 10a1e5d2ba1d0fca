#pragma once

#include <chrono>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/terminal/pty_process.h"
#include "support/terminal/vterm_screen.h"

namespace zorb::testing {

struct SessionOptions {
  std::string binary;  // an installed program; "" for the one built with the tests
  int rows = 25;
  int cols = 80;
  bool stdin_pipe = false;
  bool truecolor = false;
  bool job_control = false;
  std::string stdout_file;
  std::string stdin_file;
  std::string leftover_input_file;  // with job_control; see PtyOptions
  int leftover_input_ms = 0;
  // The emulator's replies reach the program this much later, as over a slow link.
  std::chrono::milliseconds reply_delay{0};
  std::vector<std::string> args;
  // NAME=value entries added to the program's environment, or replacing one of the same name.
  std::vector<std::string> env;
};

// The built program running in a pty whose output a libvterm screen reads, as a person's
// terminal would show it. The emulator's replies go back to the program.
class GameSession {
 public:
  explicit GameSession(SessionOptions options = {});

  VtermScreen& screen() { return *screen_; }
  PtyProcess& process() { return *process_; }

  // Pumps until the row shows the text (anywhere in it) or the time is up.
  bool wait_for_text(int row, const std::string& text,
                     std::chrono::milliseconds timeout = std::chrono::seconds(10));
  bool wait_until(const std::function<bool()>& done,
                  std::chrono::milliseconds timeout = std::chrono::seconds(10));
  // With stdin a pipe: pumps until the program blocks reading its next byte, output drained.
  bool wait_for_key_poll(std::chrono::milliseconds timeout = std::chrono::seconds(20));
  void key(const std::string& bytes);  // into the stdin pipe, or typed at the terminal
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout = std::chrono::seconds(10));
  std::string text() const;  // the whole screen, one line per row

 private:
  void reply(const std::string& replies);
  void type_due_replies();

  SessionOptions options_;
  std::deque<std::pair<std::chrono::steady_clock::time_point, std::string>> held_replies_;
  std::unique_ptr<VtermScreen> screen_;
  std::unique_ptr<PtyProcess> process_;
};

// What a file the program wrote holds; "" when there is no such file.
std::string file_contents(const std::string& path);

}  // namespace zorb::testing
