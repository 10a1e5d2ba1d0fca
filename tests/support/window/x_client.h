#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Xlib's own names are macros (Window, Display); only the client's file sees them.
namespace zorb::testing {

// An image of a window as the X server shows it: 0xRRGGBB per pixel, row by row.
struct XImageCopy {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
  std::uint32_t at(int x, int y) const {
    return pixels[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) +
                  static_cast<std::size_t>(x)];
  }
};

// The part of an image from (x, y), width x height.
XImageCopy part_of(const XImageCopy& image, int x, int y, int width, int height);

// A client of an X server, as a person's tools are: finds a program's window, reads its pixels
// off the screen, gives it the keyboard and asks it to close as a window manager would.
class XClient {
 public:
  // Throws std::runtime_error when the display cannot be opened.
  explicit XClient(const char* display);
  ~XClient();
  XClient(const XClient&) = delete;
  XClient& operator=(const XClient&) = delete;

  // The shown top-level window of the process (by _NET_WM_PID), if there is one.
  std::optional<unsigned long> window_of(pid_t pid);
  // Whether the window still exists and is shown.
  bool shown(unsigned long window);
  // The window's pixels, or of the part given (in the window's coordinates).
  XImageCopy capture(unsigned long window);
  XImageCopy capture(unsigned long window, int x, int y, int width, int height);
  // The keyboard's events go to the window; the pointer stands in it.
  void focus(unsigned long window);
  // The keyboard's events go to no window, as when the player turns to another program.
  void focus_nothing();
  // Gives the window a new size, as a person dragging its border does, and moves it to the top
  // left: the server gives no pixels of a window that reaches past the screen's edge.
  void resize(unsigned long window, int width, int height);
  // What a window manager sends when its close button is clicked: WM_DELETE_WINDOW.
  void ask_to_close(unsigned long window);
  // The window's title (_NET_WM_NAME, in UTF-8).
  std::string name_of(unsigned long window);

 private:
  std::optional<unsigned long> framed_window_of(unsigned long frame, pid_t pid);
  void* display_;
};

}  // namespace zorb::testing
