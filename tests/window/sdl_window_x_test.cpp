// The window on a real X server of the test's own (Xvfb), its pixels read back from the server.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "linux/sdl/sdl_session.h"
#include "pixels/rasteriser.h"
#include "support/window/window_game.h"
#include "support/window/x_client.h"
#include "support/window/xvfb_server.h"
#include "window/sdl_window.h"

// For the address sanitizer's leak check: SDL's video on X talks to the desktop through D-Bus,
// whose library keeps a buffer to the end of the process.
// NOLINTBEGIN(bugprone-reserved-identifier)
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() {
  return "leak:libdbus-1.so";
}
// NOLINTEND(bugprone-reserved-identifier)

namespace zorb::host {
namespace {

using namespace std::chrono_literals;

long voluntary_switches() {
  rusage usage{};
  getrusage(RUSAGE_THREAD, &usage);
  return usage.ru_nvcsw;
}

class SdlWindowOnXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "no Xvfb";
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    sdl_ = std::make_unique<SdlSession>();
    const SdlApi* video = sdl_->video();
    ASSERT_NE(video, nullptr);
    window_ = SdlWindow::open(*video, sdl_->log());
    ASSERT_NE(window_, nullptr);
    client_ = std::make_unique<testing::XClient>(server_.display().c_str());
    ASSERT_TRUE(testing::wait_until(
        [&] { return (shown_ = client_->window_of(getpid())).has_value(); }, 10s));
  }

  void TearDown() override {
    window_.reset();
    sdl_.reset();
  }

  // The middle of the window, where the picture is.
  std::uint32_t middle_pixel() { return client_->capture(*shown_, 360, 270, 1, 1).at(0, 0); }

  testing::XvfbServer server_;
  std::unique_ptr<SdlSession> sdl_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<testing::XClient> client_;
  std::optional<unsigned long> shown_;
};

TEST_F(SdlWindowOnXTest, APictureShowsWithoutTheThreadWaitingForTheServer) {
  const Picture picture;
  // One buffer, as the display's: the window may upload it again until the next frame.
  std::vector<std::uint8_t> frame(static_cast<std::size_t>(Rasteriser::kPitch) *
                                  Rasteriser::kHeight);
  for (const std::uint32_t colour : {0xAA0000U, 0x00AA00U, 0x0000AAU, 0x5555FFU}) {
    for (std::size_t i = 0; i < frame.size(); i += 4) {
      frame[i] = static_cast<std::uint8_t>(colour >> 16);
      frame[i + 1] = static_cast<std::uint8_t>(colour >> 8);
      frame[i + 2] = static_cast<std::uint8_t>(colour);
      frame[i + 3] = 0xFF;
    }
    const long before = voluntary_switches();
    window_->present(frame.data(), picture);
    EXPECT_EQ(voluntary_switches(), before)
        << "the thread slept while showing 0x" << std::hex << colour;
    EXPECT_TRUE(testing::wait_until([&] { return middle_pixel() == colour; }, 5s))
        << "the window shows 0x" << std::hex << colour;
  }
}

}  // namespace
}  // namespace zorb::host
