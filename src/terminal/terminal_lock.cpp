#include "terminal/terminal_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <fstream>
#include <sstream>
#include <string>

namespace zorb::host {

namespace {

const dev_t kControllingTerminal = makedev(5, 0);  // /dev/tty
constexpr unsigned kFirstPtyMajor = 136;           // /dev/pts/N: majors 136 to 143
constexpr unsigned kLastPtyMajor = 143;
constexpr unsigned kConsoleMajor = 4;  // /dev/ttyN

// The device number of this process's controlling terminal: field 7 of /proc/self/stat, after
// the command name in parentheses, which may itself hold spaces.
dev_t controlling_terminal_device() {
  std::ifstream file("/proc/self/stat");
  std::string stat;
  std::getline(file, stat);
  const std::size_t name_end = stat.rfind(')');
  if (name_end == std::string::npos) return 0;
  std::istringstream fields(stat.substr(name_end + 1));
  std::string state;
  long parent = 0, group = 0, session = 0;
  unsigned long tty = 0;
  if (!(fields >> state >> parent >> group >> session >> tty)) return 0;
  return makedev((tty >> 8) & 0xfff, (tty & 0xff) | ((tty >> 12) & 0xfff00));
}

dev_t device_of(int terminal_fd) {
  struct stat status {};
  if (fstat(terminal_fd, &status) != 0 || !S_ISCHR(status.st_mode)) return 0;
  return status.st_rdev == kControllingTerminal ? controlling_terminal_device() : status.st_rdev;
}

bool names_device(const std::string& path, dev_t device) {
  struct stat status {};
  return !path.empty() && stat(path.c_str(), &status) == 0 && S_ISCHR(status.st_mode) &&
         status.st_rdev == device;
}

// The device node's path: the name of a descriptor open on it, or the usual name of a pty or a
// console; "" when none fits.
std::string device_path(int terminal_fd, dev_t device) {
  for (int fd : {terminal_fd, STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    std::array<char, 256> name{};
    if (ttyname_r(fd, name.data(), name.size()) == 0 && names_device(name.data(), device)) {
      return name.data();
    }
  }
  const unsigned major_number = major(device);
  std::string guess;
  if (major_number >= kFirstPtyMajor && major_number <= kLastPtyMajor) {
    guess = "/dev/pts/" + std::to_string((major_number - kFirstPtyMajor) * 256 + minor(device));
  } else if (major_number == kConsoleMajor) {
    guess = "/dev/tty" + std::to_string(minor(device));
  }
  return names_device(guess, device) ? guess : "";
}

}  // namespace

TerminalLock::~TerminalLock() {
  if (fd_ >= 0) close(fd_);
}

bool TerminalLock::acquire(int terminal_fd) {
  if (fd_ >= 0) return true;
  const dev_t device = device_of(terminal_fd);
  if (device == 0) return true;
  const std::string path = device_path(terminal_fd, device);
  if (path.empty()) return true;
  const int fd = open(path.c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) return true;
  if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
    close(fd);
    return errno != EWOULDBLOCK;
  }
  fd_ = fd;
  return true;
}

}  // namespace zorb::host
