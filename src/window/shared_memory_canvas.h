#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "linux/system/run_log.h"
#include "window/xcb_api.h"

namespace zorb::host {

// The window's pixels in memory that the X server shares, shown through a connection of the
// canvas's own: showing them sends one request and waits for nothing, where a round trip to the
// server would wake the thread once more for every picture. The server says on that connection
// when it has read the memory; nothing polls it, so the note wakes nobody, and it is taken before
// the memory is next written, by when it has long been there. For a local X server with the
// shared-memory extension and a window of true colour in 32-bit pixels, the usual case: open()
// gives nullptr otherwise, and the window is shown as SDL shows it.
class SharedMemoryCanvas {
 public:
  // The window by its X id, on the display SDL opened (its name as SDL gives it).
  static std::unique_ptr<SharedMemoryCanvas> open(const std::string& display_name,
                                                  std::uint32_t window, RunLog& log);
  ~SharedMemoryCanvas();
  SharedMemoryCanvas(const SharedMemoryCanvas&) = delete;
  SharedMemoryCanvas& operator=(const SharedMemoryCanvas&) = delete;

  // Memory for width x height pixels, 0x00RRGGBB each, row after row without padding; the old
  // memory is gone. False when the server cannot share memory of that size.
  bool resize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  // The memory, once the server has read what was last shown from it: write, then show().
  std::uint32_t* pixels();
  // Puts the whole canvas on the window.
  void show();

 private:
  struct Segment;
  SharedMemoryCanvas(std::unique_ptr<const XcbApi> xcb, xcb_connection_t* connection,
                     std::uint32_t window, std::uint8_t depth, RunLog& log);
  void wait_until_read();
  void release_segment();

  std::unique_ptr<const XcbApi> xcb_;
  xcb_connection_t* connection_;
  const std::uint32_t window_;
  const std::uint8_t depth_;
  RunLog& log_;
  std::uint32_t gc_ = 0;
  std::uint8_t completion_type_ = 0;
  std::unique_ptr<Segment> segment_;
  int width_ = 0;
  int height_ = 0;
  int unread_ = 0;  // pictures shown whose reading the server has not yet confirmed
};

}  // namespace zorb::host
