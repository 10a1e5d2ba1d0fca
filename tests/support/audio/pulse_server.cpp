/*
 * Runs a private pulseaudio as a child process and questions it from outside. The constructor
 * makes a temporary folder, forks the server with its own environment and module list, then polls
 * the socket until a connection succeeds, the child exits or 20 seconds pass; only the first of
 * these sets ready_. The state queries run pactl against that socket and search the text it
 * prints. The destructor ends the child before it deletes the folder, which holds the socket and
 * the log.
 */
#include "support/audio/pulse_server.h"

#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <thread>

#include "support/exec_args.h"

namespace zorb::testing {

namespace {

bool on_path(const std::string& program) {
  const char* path = std::getenv("PATH");
  std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
  for (std::string folder; std::getline(folders, folder, ':');) {
    folder += '/';
    folder += program;
    if (access(folder.c_str(), X_OK) == 0) return true;
  }
  return false;
}

// Only a completed connect() shows that the server listens; the socket file's existence would not.
bool accepts(const std::string& socket_path) {
  const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  // The address starts zeroed and the copy stops one byte short, so the path stays
  // null-terminated.
  std::strncpy(address.sun_path, socket_path.c_str(), sizeof address.sun_path - 1);
  const bool ok = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(fd);
  return ok;
}

}  // namespace

bool PulseServer::installed() {
  return on_path("pulseaudio") && on_path("parec");
}

PulseServer::PulseServer(const Settings& settings) {
  char folder[] = "/tmp/zorbellion-pulse-XXXXXX";
  // Without a folder nothing starts: pid_ stays -1 and folder_ empty, which the destructor reads
  // as nothing to stop or remove.
  if (mkdtemp(folder) == nullptr) return;
  folder_ = folder;
  socket_ = folder_ + "/native";
  log_ = folder_ + "/server.log";
  // The server's whole environment, not additions to the test's, so a user's own PulseAudio
  // variables do not reach it.
  const std::vector<std::string> env = {"HOME=" + folder_,
                                        "XDG_RUNTIME_DIR=" + folder_,
                                        "XDG_CONFIG_HOME=" + folder_,
                                        "PULSE_RUNTIME_PATH=" + folder_ + "/runtime",
                                        "PULSE_STATE_PATH=" + folder_ + "/state",
                                        "PATH=/usr/bin:/bin"};
  // -n: no configuration file, only the modules named here; no idle exit, no client may end it.
  std::vector<std::string> args = {
      "pulseaudio",
      "-n",
      "--daemonize=no",
      "--exit-idle-time=-1",
      "--disallow-exit",
      "--use-pid-file=no",
      settings.shared_memory ? "--disable-shm=no" : "--disable-shm=yes",
      "--log-target=stderr",
      "-L",
      "module-native-protocol-unix socket=" + socket_ + " auth-anonymous=1",
      "-L",
      "module-null-sink sink_name=zorbellion_test rate=48000 channels=1",
      "-L",
      "module-always-sink"};
  if (settings.suspend_idle_seconds > 0) {
    args.emplace_back("-L");
    args.push_back("module-suspend-on-idle timeout=" +
                   std::to_string(settings.suspend_idle_seconds));
  }
  pid_ = fork();
  if (pid_ == 0) {
    std::vector<char*> argv = exec_args(args);
    std::vector<char*> envp = exec_args(env);
    // The server logs to stderr, so this is what fills the file that log() names.
    std::freopen(log_.c_str(), "w", stderr);
    std::freopen("/dev/null", "w", stdout);
    // The program is looked up on the test's own PATH, as in installed(); the PATH in envp is for
    // the server once it runs.
    execvpe("pulseaudio", argv.data(), envp.data());
    // Reached only when exec fails. The parent's waitpid() then sees the exit and need not sit out
    // the deadline.
    _exit(127);
  }
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    if (accepts(socket_)) {
      ready_ = true;
      return;
    }
    // The child is reaped here, so pid_ is reset to keep the destructor from signalling a number
    // that may since belong to another process.
    if (waitpid(pid_, nullptr, WNOHANG) == pid_) {
      pid_ = -1;
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

PulseServer::~PulseServer() {
  // kill() with -1 would signal every process it may reach. Waiting for the exit keeps the server
  // from writing to the folder during its removal.
  if (pid_ > 0) {
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
  }
  std::error_code error;
  if (!folder_.empty()) std::filesystem::remove_all(folder_, error);
}

// What `pactl` says with these arguments, or nullopt when it cannot be run.
std::optional<std::string> PulseServer::pactl(const std::string& arguments) const {
  const std::string command = "env PULSE_SERVER=" + address() + " PULSE_RUNTIME_PATH=" + folder_ +
                              "/runtime pactl " + arguments + " 2>/dev/null";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return std::nullopt;
  std::string text;
  char buffer[4096];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) text.append(buffer, n);
  // A failing pactl gives nullopt, not empty text that would read as no streams.
  if (pclose(pipe) != 0) return std::nullopt;
  return text;
}

int PulseServer::streams_playing() const {
  const std::optional<std::string> inputs = pactl("list sink-inputs");
  if (!inputs) return -1;
  int playing = 0;
  for (std::size_t at = 0; (at = inputs->find("Corked: no", at)) != std::string::npos; ++at) {
    ++playing;
  }
  return playing;
}

// Also false when pactl fails, so false alone does not prove the sink awake.
bool PulseServer::sink_suspended() const {
  const std::optional<std::string> sinks = pactl("list sinks short");
  return sinks && sinks->find("SUSPENDED") != std::string::npos;
}

std::vector<std::string> PulseServer::client_env(Client client) const {
  // The PULSE_SINK name must match the sink_name given to the null sink in the constructor.
  std::vector<std::string> env = {"PULSE_SERVER=" + address(),
                                  "PULSE_RUNTIME_PATH=" + folder_ + "/runtime",
                                  "XDG_RUNTIME_DIR=" + folder_, "PULSE_SINK=zorbellion_test"};
  env.emplace_back(client == Client::kSdlDriver ? "SDL_AUDIODRIVER=pulseaudio"
                                                : "SDL_AUDIODRIVER=");
  return env;
}

}  // namespace zorb::testing
