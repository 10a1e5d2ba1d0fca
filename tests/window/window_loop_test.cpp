// The window's event loop on SDL's dummy video driver: no display is needed, and the events are
// put on SDL's queue as the window system would.
#include "window/window_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

#include "console/program_end.h"
#include "linux/sdl/sdl_session.h"
#include "window/window_keys.h"
#include "window/window_stdin_keys.h"

namespace zorb::host {
namespace {

void push(const SDL_Event& event) {
  SDL_Event copy = event;
  ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

SDL_Event key_event(SDL_Keycode code, bool down) {
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.sym = code;
  return event;
}

SDL_Event of_type(Uint32 type) {
  SDL_Event event{};
  event.type = type;
  return event;
}

bool ends_the_run_with_zero(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramEnd& end) {
    return end.code() == 0 && end.signal_number() == 0;
  }
  return false;
}

class WindowLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    sdl_ = std::make_unique<SdlSession>();
    const SdlApi* video = sdl_->video();
    ASSERT_NE(video, nullptr);
    window_ = SdlWindow::open(*video, sdl_->log());
    ASSERT_NE(window_, nullptr) << SDL_GetError();
    display_ = std::make_unique<PixelDisplay>(*window_, clock_);
    gamepads_ = std::make_unique<Gamepads>(*sdl_);
    gamepads_->attach();
    loop_ = std::make_unique<WindowLoop>(*video, *window_, *display_, *gamepads_, clock_);
    loop_->pump();  // what the window system said as the window opened
  }

  void TearDown() override {
    loop_.reset();
    gamepads_.reset();
    display_.reset();
    window_.reset();
    sdl_.reset();
  }

  MonotonicClock clock_;
  std::unique_ptr<SdlSession> sdl_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<PixelDisplay> display_;
  std::unique_ptr<Gamepads> gamepads_;
  std::unique_ptr<WindowLoop> loop_;
};

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheRunWithZeroFromAnyWait) {
  push(of_type(SDL_QUIT));
  EXPECT_TRUE(ends_the_run_with_zero([&] { loop_->wait_until(kNoDeadline, false); }));
  EXPECT_TRUE(loop_->closed());
  EXPECT_TRUE(ends_the_run_with_zero([&] { loop_->sleep_until(clock_.now_ns()); }))
      << "and from every wait after it";
}

TEST_F(WindowLoopTest, TheKeyboardsKeysReachTheKeySourceAndEndItsWait) {
  WindowKeys keys(*loop_);
  push(key_event(SDLK_RIGHT, true));
  keys.wait_readable(kNoDeadline);  // returns: a key has come
  push(key_event(SDLK_RIGHT, false));
  std::vector<KeyEvent> taken;
  keys.take_events(taken);
  ASSERT_EQ(taken.size(), 2U);
  EXPECT_EQ(taken[0].arrow, Arrow::kRight);
  EXPECT_EQ(taken[1].action, KeyAction::kRelease);
  EXPECT_TRUE(keys.releases_reported());
}

TEST_F(WindowLoopTest, LosingTheFocusLetsAHeldArrowGo) {
  WindowKeys keys(*loop_);
  push(key_event(SDLK_LEFT, true));
  SDL_Event focus = of_type(SDL_WINDOWEVENT);
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  focus.window.windowID = window_->id();
  push(focus);
  std::vector<KeyEvent> taken;
  keys.take_events(taken);
  ASSERT_EQ(taken.size(), 2U);
  EXPECT_EQ(taken[1], (KeyEvent{"", Arrow::kLeft, KeyAction::kRelease}));
}

TEST_F(WindowLoopTest, TheLastPictureStaysUntilAKeyIsPressedNotReleased) {
  push(key_event(SDLK_e, false));
  SDL_Event text = of_type(SDL_TEXTINPUT);
  text.text.text[0] = 'x';
  push(key_event(SDLK_x, true));
  push(text);
  loop_->wait_for_dismissal();
  push(of_type(SDL_MOUSEBUTTONDOWN));
  loop_->wait_for_dismissal();
  push(of_type(SDL_QUIT));
  loop_->wait_for_dismissal();  // returns, and ends nothing more
  EXPECT_TRUE(loop_->closed());
}

TEST_F(WindowLoopTest, AGamepadIsReadFromTheLoopWithoutAThreadOfItsOwn) {
  ASSERT_TRUE(sdl_->gamepads());
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  loop_->pump();
  ASSERT_TRUE(gamepads_->has_device());
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, 0, -32768);
  SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED);
  loop_->sleep_until(clock_.now_ns() + 10 * kNanosPerMilli);
  EXPECT_LT(gamepads_->axis(0), 50) << "full left";
  EXPECT_TRUE(gamepads_->button_held(2)) << "button B is button 2";
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  loop_->pump();
  EXPECT_FALSE(gamepads_->has_device());
}

class Pipe {
 public:
  Pipe() { EXPECT_EQ(pipe(fds_), 0); }
  ~Pipe() {
    close(fds_[0]);
    close_writing();
  }
  int read_end() const { return fds_[0]; }
  void write_text(const char* text) {
    EXPECT_EQ(write(fds_[1], text, std::strlen(text)), static_cast<ssize_t>(std::strlen(text)));
  }
  void close_writing() {
    if (fds_[1] >= 0) close(fds_[1]);
    fds_[1] = -1;
  }

 private:
  int fds_[2] = {-1, -1};
};

TEST_F(WindowLoopTest, RedirectedInputGivesAByteAKeyAndItsEndEndsTheRun) {
  Pipe input;
  WindowStdinKeys keys(input.read_end(), *loop_, clock_);
  input.write_text("ab");
  input.close_writing();
  push(key_event(SDLK_c, true));  // the window's keyboard types nothing now
  std::vector<KeyEvent> taken;
  keys.take_events(taken);
  keys.take_events(taken);
  ASSERT_EQ(taken.size(), 2U);
  EXPECT_EQ(taken[1].text, "b");
  EXPECT_TRUE(ends_the_run_with_zero([&] { keys.take_events(taken); }));
}

TEST_F(WindowLoopTest, WaitingForRedirectedInputTheWindowCanStillBeClosed) {
  Pipe input;
  WindowStdinKeys keys(input.read_end(), *loop_, clock_);
  push(of_type(SDL_QUIT));
  std::vector<KeyEvent> taken;
  EXPECT_TRUE(ends_the_run_with_zero([&] { keys.take_events(taken); }));
  EXPECT_TRUE(taken.empty());
}

}  // namespace
}  // namespace zorb::host
