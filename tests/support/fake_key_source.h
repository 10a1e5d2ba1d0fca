#pragma once

#include <deque>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "console/program_end.h"
#include "ports/key_source.h"

namespace zorb::testing {

// Keys given by the test. As a keyboard it hands out whatever has been pressed; as redirected
// standard input one byte per read, ending the run when nothing is left.
class FakeKeySource final : public KeySource {
 public:
  enum class Mode { kKeyboard, kRedirected };
  explicit FakeKeySource(Mode mode = Mode::kKeyboard) : mode_(mode) {}

  // Each byte as a key of its own (a character key of the keyboard, or a byte of the input).
  void type(std::string_view bytes) {
    for (const char byte : bytes) events_.push_back(KeyEvent{std::string(1, byte)});
  }
  void press(std::string text, Arrow arrow = Arrow::kNone, KeyAction action = KeyAction::kPress) {
    events_.push_back(KeyEvent{std::move(text), arrow, action});
  }
  void press_event(KeyEvent event) { events_.push_back(std::move(event)); }
  void release(Arrow arrow) { events_.push_back(KeyEvent{"", arrow, KeyAction::kRelease}); }

  bool bytes_are_keys() const override { return mode_ == Mode::kRedirected; }
  void take_events(std::vector<KeyEvent>& out) override {
    if (mode_ == Mode::kKeyboard) {
      out.insert(out.end(), events_.begin(), events_.end());
      events_.clear();
      return;
    }
    if (events_.empty()) throw ProgramEnd::exit_code(0);
    out.push_back(events_.front());
    events_.pop_front();
  }
  // The test acts during the wait (presses a key, moves the clock) through on_wait.
  void wait_readable(std::int64_t deadline_ns) override {
    ++waits;
    last_deadline_ns = deadline_ns;
    if (on_wait) on_wait(deadline_ns);
  }
  bool releases_reported() const override { return reports_releases; }

  std::function<void(std::int64_t deadline_ns)> on_wait;
  int waits = 0;
  std::int64_t last_deadline_ns = 0;
  bool reports_releases = false;

 private:
  Mode mode_;
  std::deque<KeyEvent> events_;
};

}  // namespace zorb::testing
