/*
 * Joins a program on a pty to an emulated terminal screen. What the program writes is fed to the
 * screen, and the replies the screen produces are typed back, at once or after reply_delay. This
 * happens while the process is being pumped, so the wait methods are what carry output and replies
 * forward; looking at the screen without one of them shows the state of the last pump.
 */
#include "support/terminal/game_session.h"

#include <termios.h>

#include <fstream>
#include <sstream>
#include <thread>

namespace zorb::testing {

namespace {
std::vector<std::string> environment(bool truecolor, const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"TERM=xterm-256color", "LANG=C.UTF-8", "LC_ALL=C.UTF-8",
                                  "SDL_AUDIODRIVER=dummy", "HOME=/tmp"};
  if (truecolor) env.emplace_back("COLORTERM=truecolor");
  for (const std::string& entry : extra) {
    // The name keeps its '=', so "TERM=dumb" replaces "TERM=xterm-256color" and would leave an
    // entry such as "TERMINFO=x" alone.
    const std::string name = entry.substr(0, entry.find('=') + 1);
    std::erase_if(env, [&](const std::string& e) { return e.starts_with(name); });
    env.push_back(entry);
  }
  return env;
}
}  // namespace

GameSession::GameSession(SessionOptions options) : options_(std::move(options)) {
  // The sink below writes to the screen, so the screen must exist first and outlive the process.
  // The members are declared in that order too, which destroys the process before the screen.
  screen_ = std::make_unique<VtermScreen>(options_.rows, options_.cols, VtermScreen::Palette::kCga);
  PtyOptions pty;
  pty.rows = options_.rows;
  pty.cols = options_.cols;
  pty.stdin_pipe = options_.stdin_pipe;
  pty.stdout_file = options_.stdout_file;
  pty.stdin_file = options_.stdin_file;
  pty.leftover_input_file = options_.leftover_input_file;
  pty.leftover_input_ms = options_.leftover_input_ms;
  pty.job_control = options_.job_control;
  pty.env = environment(options_.truecolor, options_.env);
  const std::string binary = options_.binary.empty() ? ZORBELLION_BINARY : options_.binary;
  process_ =
      std::make_unique<PtyProcess>(binary, options_.args, pty, [this](std::string_view bytes) {
        screen_->feed(bytes);
        reply(screen_->take_replies());
      });
  // With this hook set, pumping wakes every 2 ms or so, and a held reply goes out on time even
  // while the program writes nothing.
  if (options_.reply_delay.count() > 0) process_->set_on_pump([this] { type_due_replies(); });
}

void GameSession::reply(const std::string& replies) {
  if (replies.empty()) return;
  if (options_.reply_delay.count() == 0) return process_->type(replies);
  held_replies_.emplace_back(std::chrono::steady_clock::now() + options_.reply_delay, replies);
}

void GameSession::type_due_replies() {
  // Replies all wait equally long, so the queue is in order of due time and looking at its front
  // is enough.
  while (!held_replies_.empty() &&
         held_replies_.front().first <= std::chrono::steady_clock::now()) {
    const std::string replies = std::move(held_replies_.front().second);
    // Off the queue before it is typed: type() pumps when the terminal is full, which runs this
    // method again, and a reply still queued would be sent twice.
    held_replies_.pop_front();
    process_->type(replies);
  }
}

bool GameSession::wait_for_text(int row, const std::string& text,
                                std::chrono::milliseconds timeout) {
  return wait_until([&] { return screen_->row_text(row).find(text) != std::string::npos; },
                    timeout);
}

bool GameSession::wait_until(const std::function<bool()>& done, std::chrono::milliseconds timeout) {
  return process_->pump_until(done, timeout);
}

bool GameSession::wait_for_key_poll(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (std::chrono::steady_clock::now() < deadline) {
    process_->pump(std::chrono::milliseconds(2));
    if (process_->waiting_for_stdin()) {
      // Blocked on its next byte: everything drawn before the read is already written.
      process_->pump(std::chrono::milliseconds(10));
      if (process_->waiting_for_stdin()) return true;
    }
  }
  return false;
}

void GameSession::key(const std::string& bytes) {
  if (options_.stdin_pipe) {
    process_->feed_stdin(bytes);
  } else {
    process_->type(bytes);
  }
}

std::optional<ExitStatus> GameSession::wait_exit(std::chrono::milliseconds timeout) {
  return process_->wait_exit(timeout);
}

std::string GameSession::text() const {
  std::string all;
  for (int row = 1; row <= screen_->rows(); ++row) all += screen_->row_text(row) + "\n";
  return all;
}

std::string file_contents(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

}  // namespace zorb::testing
