/*
 * Checks, by a table of the driver in use and the drivers requested, that shows_nowhere is true
 * for offscreen and dummy unless the request names them.
 */
#include "window/video_driver.h"

#include <gtest/gtest.h>

namespace zorb::host {
namespace {

TEST(VideoDriver, TheDriversWithoutADisplayServeOnlyWhenAskedFor) {
  struct Case {
    const char* driver;
    const char* requested;
    bool refused;
  };
  // Names match whole and in either case: "x11,offscreen" admits offscreen, "offscreenx" does not,
  // and an empty request admits nothing.
  const Case cases[] = {
      {"x11", nullptr, false},
      {"wayland", nullptr, false},
      {"KMSDRM", nullptr, false},
      {"offscreen", nullptr, true},
      {"dummy", nullptr, true},
      {"offscreen", "x11", true},
      {"offscreen", "", true},
      {"offscreen", "offscreen", false},
      {"dummy", "dummy", false},
      {"dummy", "DUMMY", false},
      {"offscreen", "x11,offscreen", false},
      {"offscreen", "offscreenx", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(shows_nowhere(c.driver, c.requested), c.refused)
        << c.driver << " with " << (c.requested ? c.requested : "(unset)");
  }
}

}  // namespace
}  // namespace zorb::host
