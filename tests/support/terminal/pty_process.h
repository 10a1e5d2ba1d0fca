#pragma once

#include <sys/types.h>
#include <termios.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace zorb::testing {

// How the program ended: an exit code, or the signal that killed it.
struct ExitStatus {
  int code = -1;
  int signal = 0;
  bool exited() const { return signal == 0 && code >= 0; }
};

struct PtyOptions {
  int rows = 25;
  int cols = 80;
  bool stdin_pipe = false;  // standard input a pipe the test writes, the pty still the terminal
  std::string stdout_file;  // when set, standard output goes to this file
  std::string stdin_file;   // when set, standard input comes from this file (or directory)
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8"};
  // Runs the program as a shell's foreground job: a process group of its own under the pty's
  // session leader, so that SIGTSTP stops it as Ctrl+Z in a shell would.
  bool job_control = false;
  // With job_control: once the program has ended, the stand-in shell writes to this file what it
  // would read from the terminal as typed text.
  std::string leftover_input_file;
  // How long the stand-in shell goes on taking what arrives before it writes that file: a shell
  // reads its terminal for as long as it runs.
  int leftover_input_ms = 0;
};

// A program running on a pseudo-terminal of its own, as a person's terminal would run it. The
// test reads what it writes to the terminal and types at it.
// The modes a fresh terminal has before any program changes them.
termios fresh_terminal_modes();

class PtyProcess {
 public:
  using Sink = std::function<void(std::string_view)>;

  PtyProcess(const std::string& binary, const std::vector<std::string>& args, PtyOptions options,
             Sink sink);
  // Runs child_main in a forked child on the pty instead of a program; its result is the exit code.
  PtyProcess(const std::function<int()>& child_main, PtyOptions options, Sink sink);
  ~PtyProcess();  // kills the program if it still runs
  PtyProcess(const PtyProcess&) = delete;
  PtyProcess& operator=(const PtyProcess&) = delete;

  // Reads what the program wrote within the time (or until nothing more comes) into the sink.
  void pump(std::chrono::milliseconds timeout);
  // Called every few milliseconds while pumping, also once nothing more comes.
  void set_on_pump(std::function<void()> on_pump) { on_pump_ = std::move(on_pump); }
  // Pumps until the predicate holds or the time is up; returns whether it held.
  bool pump_until(const std::function<bool()>& done, std::chrono::milliseconds timeout);
  // When the predicate of the last pump_until() that succeeded was first seen to hold.
  std::chrono::steady_clock::time_point held_at() const { return held_at_; }

  void type(std::string_view bytes);        // at the terminal
  void feed_stdin(std::string_view bytes);  // into the standard input pipe
  void close_stdin();
  void resize(int rows, int cols);
  void send_signal(int signal_number);
  // To the terminal's foreground process group (the program, also as a job).
  void signal_foreground(int signal_number);
  // Whether the foreground process group's leader is stopped (job control).
  bool foreground_stopped() const;

  // Whether the program's game thread is blocked for its next key: reading standard input (fd 0)
  // once every byte fed was taken, or in a poll (the terminal keys, the too-small hold).
  bool waiting_for_stdin() const;
  // Pumps output until the program ends or the time is up.
  std::optional<ExitStatus> wait_exit(std::chrono::milliseconds timeout);

  termios terminal_modes() const;
  pid_t pid() const { return pid_; }
  int master_fd() const { return master_; }

 private:
  void start(const std::function<void(int stdin_read)>& child, const PtyOptions& options);
  // One read of what the program wrote, waiting for it until the deadline; false when none came.
  bool read_once(std::chrono::steady_clock::time_point deadline);

  pid_t pid_ = -1;
  int master_ = -1;
  int stdin_write_ = -1;
  Sink sink_;
  std::function<void()> on_pump_;
  std::optional<ExitStatus> status_;
  std::chrono::steady_clock::time_point held_at_;
};

}  // namespace zorb::testing
