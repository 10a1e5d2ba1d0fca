#pragma once

#include <exception>

namespace zorb {

// The shell's device exists but could not be set up (the terminal's modes could not be read or
// set, the window could not be made): "Error during run-time initialization" and exit code 255.
class StartupFailure : public std::exception {
 public:
  const char* what() const noexcept override { return "device set-up failed"; }
};

// No front end can show the run: no terminal, or no display for the window. The run would
// otherwise play unseen, for ever when its input never ends. One line for standard error, and
// exit code 255.
class NowhereToShow : public std::exception {
 public:
  explicit NowhereToShow(const char* message) : message_(message) {}
  const char* what() const noexcept override { return message_; }

 private:
  const char* message_;
};

}  // namespace zorb
