#pragma once

#include <sys/types.h>

#include <string>
#include <vector>

namespace zorb::testing {

// A PulseAudio server of the test's own, with one null sink of 48 kHz mono, in a private runtime
// folder and on a private socket, so that it never meets anyone else's server. Runs as root too.
class PulseServer {
 public:
  static bool installed();  // the pulseaudio and parec programs are there

  PulseServer();
  ~PulseServer();  // stops the server and removes its folder
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool running() const { return ready_; }
  // NAME=value entries that make a client (SDL's pulseaudio driver, parec) use this server.
  std::vector<std::string> client_env() const;
  const std::string& monitor() const { return monitor_; }
  const std::string& log() const { return log_; }  // the server's messages, for a failure

 private:
  std::string folder_;
  std::string socket_;
  std::string monitor_ = "zorbellion_test.monitor";
  std::string log_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace zorb::testing
