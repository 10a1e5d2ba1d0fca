// The window's keyboard on a real X server of the test's own (Xvfb) with a French (AZERTY)
// layout, its keys sent as real X key events (xdotool through XTEST).
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <string>

#include "console/game_port.h"
#include "console/input_devices.h"
#include "console/text_screen.h"
#include "support/window/window_game.h"
#include "support/window/x_client.h"
#include "support/window/xvfb_server.h"
#include "window/window_shell.h"

// SDL's video on X talks to the desktop through D-Bus, whose library keeps a buffer to the end of
// the process: the address sanitizer's leak check is told so in sdl_window_x_test.cpp.

namespace zorb {
namespace {

using namespace std::chrono_literals;

struct LayoutKey {
  const char* keysym;  // what the layout types at the key, as xdotool names it
  std::string typed;   // as the game's read_key gives it, in code page 437
  int button;          // joystick_button(n) of joystick A that the key presses
};

class WindowKeysOnXTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(server_.display().empty()) << "no Xvfb";
    ASSERT_TRUE(testing::run_on_display({"setxkbmap", "fr"}, server_.display()));
    setenv("DISPLAY", server_.display().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    sdl_ = std::make_unique<host::SdlSession>(log_, host::SdlSession::Loading::kAtFirstUse);
    shell_ = std::make_unique<WindowShell>(clock_, *sdl_, log_, ConsoleFlags{true, true});
    devices_ = std::make_unique<Devices>(shell_->devices());
    screen_ = std::make_unique<TextScreen>(devices_->display);
    input_ = std::make_unique<InputDevices>(devices_->keys, port_, clock_, *screen_, true);
    shell_->start(port_);
    client_ = std::make_unique<testing::XClient>(server_.display().c_str());
    ASSERT_TRUE(testing::wait_until(
        [&] { return (window_ = client_->window_of(getpid())).has_value(); }, 10s));
    client_->focus(*window_);
  }

  void TearDown() override {
    input_.reset();
    screen_.reset();
    if (shell_) shell_->shut_down();
    shell_.reset();
    sdl_.reset();
  }

  // The next key the game reads, within a limit.
  std::string next_key() {
    std::string key;
    testing::wait_until([&] { return !(key = input_->read_key()).empty(); }, 10s);
    return key;
  }

  testing::XvfbServer server_;
  host::MonotonicClock clock_;
  host::RunLog log_;
  GamePort port_;  // outlives the shell, whose gamepads it hears
  std::unique_ptr<host::SdlSession> sdl_;
  std::unique_ptr<WindowShell> shell_;
  std::unique_ptr<Devices> devices_;
  std::unique_ptr<TextScreen> screen_;
  std::unique_ptr<InputDevices> input_;
  std::unique_ptr<testing::XClient> client_;
  std::optional<unsigned long> window_;
};

// On AZERTY the top row types & and é unshifted: those keys still fire the laser (button 1) and
// the disrupter (button 2) by their place, and the game reads what they type.
TEST_F(WindowKeysOnXTest, TheKeysInThePlacesOfOneAndTwoFireByPlaceAndTypeWhatTheLayoutGives) {
  const LayoutKey keys[] = {{"ampersand", "&", 0}, {"eacute", "\x82", 4}};
  for (const LayoutKey& key : keys) {
    SCOPED_TRACE(key.keysym);
    EXPECT_EQ(input_->joystick_button(key.button), 0) << "the button's latch starts clear";
    ASSERT_TRUE(testing::run_on_display({"xdotool", "key", key.keysym}, server_.display()));
    EXPECT_EQ(next_key(), key.typed);
    EXPECT_EQ(input_->joystick_button(key.button), -1) << "the press fired";
  }
  // The digit itself is Shift and the same key on this layout: it types the digit and fires too.
  ASSERT_TRUE(testing::run_on_display({"xdotool", "key", "shift+ampersand"}, server_.display()));
  EXPECT_EQ(next_key(), "1");
  EXPECT_EQ(input_->joystick_button(0), -1);
}

}  // namespace
}  // namespace zorb
