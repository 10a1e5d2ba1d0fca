/*
 * Runs Openbox as a child process and waits until it has taken over the X display. The constructor
 * returns only when the manager shows up on the root window, the wait runs out or an earlier step
 * fails, so callers must ask running() before they rely on it. The destructor stops the process in
 * either case.
 */
#include "support/window/window_manager.h"

#include <X11/Xlib.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/window/window_game.h"

namespace zorb::testing {

namespace {

using namespace std::chrono_literals;

// A manager that follows the desktop's conventions names itself on the root window.
bool manager_named_on_root(Display* display) {
  // True asks for an existing atom only: if no client has created the name yet, no manager can
  // have set the property.
  const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", True);
  if (check == None) return false;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long left = 0;
  unsigned char* data = nullptr;
  const bool named =
      XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, AnyPropertyType,
                         &type, &format, &count, &left, &data) == Success &&
      count == 1;
  if (data != nullptr) XFree(data);
  return named;
}

}  // namespace

WindowManager::WindowManager(const std::string& display) {
  pid_ = fork();
  if (pid_ == 0) {
    // Its notes on the menus it lacks are not the test's.
    const int nothing = open("/dev/null", O_RDWR);
    dup2(nothing, STDOUT_FILENO);
    dup2(nothing, STDERR_FILENO);
    setenv("DISPLAY", display.c_str(), 1);
    execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
    _exit(127);
  }
  if (pid_ < 0) return;
  Display* x = XOpenDisplay(display.c_str());
  if (x == nullptr) return;
  // If openbox cannot be started, the child exits and this wait runs its full 20 seconds before
  // running_ stays false.
  running_ = wait_until([&] { return manager_named_on_root(x); }, 20s);
  XCloseDisplay(x);
}

WindowManager::~WindowManager() {
  // Without a child the id is -1, and kill would then signal every process the test may reach.
  if (pid_ <= 0) return;
  kill(pid_, SIGTERM);
  waitpid(pid_, nullptr, 0);
}

}  // namespace zorb::testing
