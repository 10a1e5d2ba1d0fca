#pragma once

#include <sys/types.h>

#include <string>

namespace zorb::testing {

// A private virtual X server for one test: Xvfb on the first free display number, which it
// chooses and reports itself (-displayfd), so that it never meets another user's server. Stopped
// with the object. The screen is 1280 x 1024 at 24 bits.
class XvfbServer {
 public:
  XvfbServer();
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // ":N", or "" when the server did not start.
  const std::string& display() const { return display_; }
  // Ends the server now, as a display that goes away under its clients. Idempotent.
  void stop();

 private:
  pid_t pid_ = -1;
  std::string display_;
};

}  // namespace zorb::testing
