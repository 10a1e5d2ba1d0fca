/*
 * Finds, reads and steers another process's window over one Xlib connection, which the object owns
 * from constructor to destructor. window_of() turns a process id into a window id, which the other
 * methods take. That window may go at any time, so Xlib errors are swallowed and reads of a lost
 * window come back empty. Methods that change something end with XSync, so the server has handled
 * their requests before they return.
 */
#include "support/window/x_client.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <stdexcept>
#include <string>

namespace zorb::testing {

namespace {

Display* as_display(void* display) {
  return static_cast<Display*>(display);
}

// Windows gone meanwhile make requests fail: those errors are expected, not fatal.
int ignore_errors(Display*, XErrorEvent*) {
  // Xlib ignores the return value; its default handler would end the whole process.
  return 0;
}

std::optional<long> pid_property(Display* display, Window window) {
  const Atom pid_atom = XInternAtom(display, "_NET_WM_PID", True);
  if (pid_atom == None) return std::nullopt;
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  if (XGetWindowProperty(display, window, pid_atom, 0, 1, False, XA_CARDINAL, &type, &format,
                         &count, &after, &data) != Success ||
      data == nullptr) {
    return std::nullopt;
  }
  // Xlib hands out format 32 items as longs, even where a long has 64 bits. Any other shape gives
  // -1, which matches no process id.
  const long pid = count == 1 && format == 32 ? *reinterpret_cast<long*>(data) : -1;
  XFree(data);
  return pid;
}

}  // namespace

// The rectangle must lie inside the image, as nothing is clipped. From (2, 1) in an image 10 wide,
// the first pixel copied is at index 12.
XImageCopy part_of(const XImageCopy& image, int x, int y, int width, int height) {
  XImageCopy part{width, height, {}};
  for (int row = y; row < y + height; ++row) {
    for (int col = x; col < x + width; ++col) part.pixels.push_back(image.at(col, row));
  }
  return part;
}

XClient::XClient(const char* display) : display_(XOpenDisplay(display)) {
  if (display_ == nullptr) throw std::runtime_error(std::string("cannot open display ") + display);
  // The handler holds for the whole process, not just this connection.
  XSetErrorHandler(ignore_errors);
}

XClient::~XClient() {
  XCloseDisplay(as_display(display_));
}

// Looks at each child of the root and then one level below it, stopping at the first match.
std::optional<unsigned long> XClient::window_of(pid_t pid) {
  Display* display = as_display(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) == 0) {
    return std::nullopt;
  }
  std::optional<unsigned long> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    if (pid_property(display, children[i]) == pid && shown(children[i])) found = children[i];
    // Under a window manager the program's window stands in the manager's frame.
    if (!found) found = framed_window_of(children[i], pid);
  }
  if (children != nullptr) XFree(children);
  return found;
}

std::optional<unsigned long> XClient::framed_window_of(unsigned long frame, pid_t pid) {
  Display* display = as_display(display_);
  Window root = 0;
  Window parent = 0;
  Window* children = nullptr;
  unsigned count = 0;
  if (XQueryTree(display, frame, &root, &parent, &children, &count) == 0) return std::nullopt;
  std::optional<unsigned long> found;
  for (unsigned i = 0; i < count && !found; ++i) {
    if (pid_property(display, children[i]) == pid && shown(children[i])) found = children[i];
  }
  if (children != nullptr) XFree(children);
  return found;
}

bool XClient::shown(unsigned long window) {
  XWindowAttributes attributes{};
  // IsViewable needs every ancestor mapped too, so a window in an unmapped frame does not count.
  return XGetWindowAttributes(as_display(display_), window, &attributes) != 0 &&
         attributes.map_state == IsViewable;
}

XImageCopy XClient::capture(unsigned long window) {
  XWindowAttributes attributes{};
  if (XGetWindowAttributes(as_display(display_), window, &attributes) == 0) return {};
  return capture(window, 0, 0, attributes.width, attributes.height);
}

XImageCopy XClient::capture(unsigned long window, int x, int y, int width, int height) {
  // The server refuses a rectangle that leaves the window or the screen, and a window that is not
  // viewable; the caller then gets a 0 x 0 image.
  XImage* image = XGetImage(as_display(display_), window, x, y, static_cast<unsigned>(width),
                            static_cast<unsigned>(height), AllPlanes, ZPixmap);
  if (image == nullptr) return {};
  XImageCopy copy{width, height, {}};
  copy.pixels.reserve(static_cast<std::size_t>(width) * static_cast<std::size_t>(height));
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      // Keeps the low 24 bits: 0xFF0000AA becomes 0x0000AA.
      copy.pixels.push_back(static_cast<std::uint32_t>(XGetPixel(image, col, row) & 0xFFFFFF));
    }
  }
  XDestroyImage(image);
  return copy;
}

void XClient::focus(unsigned long window) {
  Display* display = as_display(display_);
  XRaiseWindow(display, window);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XWarpPointer(display, None, window, 0, 0, 0, 0, 10, 10);
  // Without this wait, keys sent next by another client could reach the server before the focus
  // change.
  XSync(display, False);
}

void XClient::focus_nothing() {
  Display* display = as_display(display_);
  XSetInputFocus(display, None, RevertToNone, CurrentTime);
  XSync(display, False);
}

void XClient::resize(unsigned long window, int width, int height) {
  XMoveResizeWindow(as_display(display_), window, 0, 0, static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
  // The program redraws in its own time, so the new picture may not be there yet on return.
  XSync(as_display(display_), False);
}

void XClient::ask_to_close(unsigned long window) {
  Display* display = as_display(display_);
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = window;
  event.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
  event.xclient.data.l[1] = CurrentTime;
  // With an empty event mask this goes to the client that created the window; whether and when it
  // closes is up to that program.
  XSendEvent(display, window, False, NoEventMask, &event);
  XSync(display, False);
}

std::string XClient::name_of(unsigned long window) {
  Display* display = as_display(display_);
  Atom type = None;
  int format = 0;
  unsigned long count = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  const Atom name = XInternAtom(display, "_NET_WM_NAME", False);
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  // The length counts 32-bit units, so 256 reads at most 1024 bytes of title.
  if (XGetWindowProperty(display, window, name, 0, 256, False, utf8, &type, &format, &count, &after,
                         &data) != Success ||
      data == nullptr) {
    return "";
  }
  std::string text(reinterpret_cast<char*>(data), count);
  XFree(data);
  return text;
}

}  // namespace zorb::testing
