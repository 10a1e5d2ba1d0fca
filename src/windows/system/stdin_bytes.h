#pragma once

#include <windows.h>

#include "ports/key_source.h"

namespace zorb::windows {

// Keys from redirected standard input (a file or a pipe): every byte one key, read waiting for
// it. The end of the input ends the run in order; a read error ends it with the error's number.
// A run asked to end from outside ends the wait.
class StdinBytes final : public KeySource {
 public:
  StdinBytes(HANDLE input, HANDLE end_requested) : input_(input), end_requested_(end_requested) {}

  bool bytes_are_keys() const override { return true; }
  void take_events(std::vector<KeyEvent>& out) override;
  void wait_readable(std::int64_t) override {}
  bool releases_reported() const override { return false; }

 private:
  HANDLE input_;
  HANDLE end_requested_;
};

}  // namespace zorb::windows
