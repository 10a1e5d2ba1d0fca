#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <vector>

namespace zorb::testing {

// A PulseAudio server of the test's own, with one null sink of 48 kHz mono, in a private runtime
// folder and on a private socket, so that it never meets anyone else's server. Runs as root too.
class PulseServer {
 public:
  struct Settings {
    // The server's default; off, every client's samples are copied through the socket.
    bool shared_memory = true;
    // Suspends the sink once no stream has played for this long, as a desktop's server does
    // (after 5 s); 0: never.
    int suspend_idle_seconds = 0;
  };
  // How a client plays: the program's own stream, or SDL's pulseaudio driver.
  enum class Client { kOwnStream, kSdlDriver };

  static bool installed();  // the pulseaudio and parec programs are there

  PulseServer() : PulseServer(Settings{}) {}
  explicit PulseServer(const Settings& settings);
  ~PulseServer();  // stops the server and removes its folder
  PulseServer(const PulseServer&) = delete;
  PulseServer& operator=(const PulseServer&) = delete;

  bool running() const { return ready_; }
  // NAME=value entries that make a client (the program, parec) use this server.
  std::vector<std::string> client_env(Client client = Client::kOwnStream) const;
  pid_t pid() const { return pid_; }
  // The server's address, as PULSE_SERVER gives it.
  std::string address() const { return "unix:" + socket_; }
  const std::string& monitor() const { return monitor_; }
  // How many streams play to the sink now (corked ones do not), or -1 when the server cannot be
  // asked; and whether the sink is suspended.
  int streams_playing() const;
  bool sink_suspended() const;
  const std::string& log() const { return log_; }  // the server's messages, for a failure

 private:
  std::optional<std::string> pactl(const std::string& arguments) const;

  std::string folder_;
  std::string socket_;
  std::string monitor_ = "zorbellion_test.monitor";
  std::string log_;
  pid_t pid_ = -1;
  bool ready_ = false;
};

}  // namespace zorb::testing
