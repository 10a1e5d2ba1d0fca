// The window's event loop on SDL's dummy video driver: no display is needed, and the events are
// put on SDL's queue as the window system would. Its blocking waits are also counted through a
// stand-in for the window system's wait that steps a manual clock.
#include "window/window_loop.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <deque>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "console/game_port.h"
#include "console/program_end.h"
#include "linux/sdl/sdl_session.h"
#include "support/manual_clock.h"
#include "window/sdl_event_wait.h"
#include "window/window_keys.h"
#include "window/window_stdin_keys.h"

namespace zorb::host {
namespace {

// SDL_PushEvent takes a non-const pointer, hence the copy. It returns 1 only if the event was
// queued; a failed assertion here leaves this helper, not the test that called it.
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

// True only if the step throws ProgramEnd with code 0 and no signal. A step that simply returns
// gives false, and another kind of exception passes through to GoogleTest.
bool ends_the_run_with_zero(const std::function<void()>& step) {
  try {
    step();
  } catch (const ProgramEnd& end) {
    return end.code() == 0 && end.signal_number() == 0;
  }
  return false;
}

// SDL's video and a window on it.
void open_window(std::unique_ptr<SdlSession>& sdl, std::unique_ptr<SdlWindow>& window,
                 const SdlApi*& video) {
  // The results go out through references because the fatal assertions need a function that
  // returns void.
  sdl = std::make_unique<SdlSession>();
  video = sdl->video();
  ASSERT_NE(video, nullptr);
  window = SdlWindow::open(*video, sdl->log());
  ASSERT_NE(window, nullptr) << SDL_GetError();
}

// Runs the loop with the real SdlEventWait and a real clock, so a wait without a deadline returns
// only if a test has queued something to end it.
class WindowLoopTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // SDL reads these variables when it starts its video and audio, so they must be set before a
    // test opens its session.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  void SetUp() override {
    const SdlApi* video = nullptr;
    // A fatal failure in the helper would not stop SetUp by itself, and the lines below would then
    // dereference a null window.
    ASSERT_NO_FATAL_FAILURE(open_window(sdl_, window_, video));
    display_ = std::make_unique<PixelDisplay>(*window_, clock_);
    gamepads_ = std::make_unique<Gamepads>(*sdl_, clock_);
    gamepads_->attach(game_port_);
    wait_ = std::make_unique<SdlEventWait>(*video, clock_);
    loop_ = std::make_unique<WindowLoop>(*video, *window_, *display_, *gamepads_, clock_, *wait_);
    loop_->pump();  // what the window system said as the window opened
  }

  void TearDown() override {
    // Taken down in the reverse of SetUp's order, the loop first and the session last, so that
    // nothing outlives what it was built on. After a SetUp that stopped early, resetting an empty
    // pointer does nothing.
    loop_.reset();
    wait_.reset();
    gamepads_.reset();
    display_.reset();
    window_.reset();
    sdl_.reset();
  }

  MonotonicClock clock_;
  GamePort game_port_;
  std::unique_ptr<SdlSession> sdl_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<PixelDisplay> display_;
  std::unique_ptr<Gamepads> gamepads_;
  std::unique_ptr<SdlEventWait> wait_;
  std::unique_ptr<WindowLoop> loop_;
};

TEST_F(WindowLoopTest, ClosingTheWindowEndsTheRunWithZeroFromAnyWait) {
  push(of_type(SDL_QUIT));
  EXPECT_TRUE(ends_the_run_with_zero([&] { loop_->wait_until(kNoDeadline, false); }));
  EXPECT_TRUE(loop_->closed());
  // No second SDL_QUIT is queued: the loop remembers that it was closed, and even a deadline that
  // has already come throws.
  EXPECT_TRUE(ends_the_run_with_zero([&] { loop_->sleep_until(clock_.now_ns()); }))
      << "and from every wait after it";
}

TEST_F(WindowLoopTest, TheKeyboardsKeysReachTheKeySourceAndEndItsWait) {
  WindowKeys keys(*loop_);
  push(key_event(SDLK_RIGHT, true));
  // The wait takes the press off SDL's queue but must keep it for take_events, which then gives
  // both the press and the release queued later.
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
  // No key-up is queued: the release expected as the second event comes from the loss of focus
  // alone.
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
  // SDL sends a character key as a key-down and then its text, so both are queued before the wait,
  // which has no time limit of its own.
  push(key_event(SDLK_x, true));
  push(text);
  loop_->wait_for_dismissal();
  push(of_type(SDL_MOUSEBUTTONDOWN));
  loop_->wait_for_dismissal();
  // Unlike wait_until, this wait does not throw ProgramEnd when the window closes; a throw would
  // fail the test.
  push(of_type(SDL_QUIT));
  loop_->wait_for_dismissal();  // returns, and ends nothing more
  EXPECT_TRUE(loop_->closed());
}

TEST_F(WindowLoopTest, AGamepadIsReadFromTheLoopWithoutAThreadOfItsOwn) {
  ASSERT_TRUE(sdl_->gamepads());
  // The virtual pad has two axes, two buttons and no hat. It is only noticed at the next pump,
  // which handles SDL's event for the new device.
  const int index = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 2, 0);
  ASSERT_GE(index, 0) << SDL_GetError();
  loop_->pump();
  ASSERT_TRUE(gamepads_->has_device());
  // SDL counts the opens of a joystick, so this second handle shares the device with the loop's,
  // and closing it below leaves the loop's own open.
  SDL_Joystick* stick = SDL_JoystickOpen(index);
  ASSERT_NE(stick, nullptr);
  SDL_JoystickSetVirtualAxis(stick, 0, -32768);
  SDL_JoystickSetVirtualButton(stick, 1, SDL_PRESSED);
  // Values set on a virtual joystick show only after SDL updates its joysticks, so the loop must
  // do that during the sleep. The axis was set to the lowest value SDL has, hence a position under
  // 50.
  loop_->sleep_until(clock_.now_ns() + 10 * kNanosPerMilli);
  EXPECT_LT(game_port_.axes()[0], 50) << "full left";
  EXPECT_TRUE(game_port_.held(2)) << "button B is button 2";
  SDL_JoystickClose(stick);
  SDL_JoystickDetachVirtual(index);
  loop_->pump();
  EXPECT_FALSE(gamepads_->has_device());
}

// Owns both ends of a pipe. The writing end can be closed early to give the reader an end of
// input, and -1 marks it closed so that the destructor does not close the same number twice.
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
  // Bytes already written stay readable after the writer closes, so the reader gets "a" and "b"
  // first and meets the end only on the third call.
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
  // The writing end stays open and empty, so the pipe gives neither a byte nor an end. Only the
  // queued SDL_QUIT can finish the wait, which means the loop must serve the window while it waits
  // for input.
  Pipe input;
  WindowStdinKeys keys(input.read_end(), *loop_, clock_);
  push(of_type(SDL_QUIT));
  std::vector<KeyEvent> taken;
  EXPECT_TRUE(ends_the_run_with_zero([&] { keys.take_events(taken); }));
  EXPECT_TRUE(taken.empty());
}

// Stands in for the window system's wait: records each block's deadline and moves the clock to
// it, or to the next event the test has lined up, which it then puts on SDL's queue.
class CountingWait final : public EventWait {
 public:
  explicit CountingWait(testing::ManualClock& clock) : clock_(clock) {}

  // Only the front of the queue is looked at, so events must be added in order of time.
  void at(std::int64_t time_ns, const SDL_Event& event) { events_.emplace_back(time_ns, event); }
  void block_until(std::int64_t deadline_ns) override {
    blocks.push_back(deadline_ns);
    // A loop that blocks without getting anywhere would hang the test. At the 101st block this
    // records a failure and queues SDL_QUIT, which ends the wait.
    if (blocks.size() > kMostBlocks) {
      ADD_FAILURE() << "the loop goes on blocking";
      push(of_type(SDL_QUIT));
    } else if (!events_.empty() &&
               (deadline_ns == kNoDeadline || events_.front().first <= deadline_ns)) {
      // An event due exactly at the deadline still counts as in time. The later of the two times
      // is taken so that the clock does not go back for an event already overdue.
      clock_.set(std::max(clock_.now_ns(), events_.front().first));
      push(events_.front().second);
      events_.pop_front();
    } else if (deadline_ns == kNoDeadline) {
      ADD_FAILURE() << "a wait for ever with nothing to end it";
      push(of_type(SDL_QUIT));
    } else {
      clock_.set(deadline_ns);
    }
  }

  // The deadlines in the order they were asked for, kNoDeadline included. The tests compare the
  // whole list, so one extra wake-up fails them.
  std::vector<std::int64_t> blocks;

 private:
  static constexpr std::size_t kMostBlocks = 100;
  testing::ManualClock& clock_;
  std::deque<std::pair<std::int64_t, SDL_Event>> events_;
};

// Runs the loop on a manual clock that only moves when CountingWait blocks, so long waits take no
// real time and each block can be counted. There is no TearDown: members are destroyed in reverse
// order, so the loop goes before the objects it was given.
class WindowLoopWakeUpTest : public ::testing::Test {
 protected:
  static constexpr std::int64_t kStart = 1'000 * kNanosPerMilli;

  static void SetUpTestSuite() { setenv("SDL_VIDEODRIVER", "dummy", 1); }

  void SetUp() override {
    const SdlApi* video = nullptr;
    ASSERT_NO_FATAL_FAILURE(open_window(sdl_, window_, video));
    display_ = std::make_unique<PixelDisplay>(*window_, clock_);
    loop_ = std::make_unique<WindowLoop>(*video, *window_, *display_, gamepads_, clock_, wait_);
    // This must not block, since the tests expect a list of blocks that holds only their own.
    loop_->pump();
  }

  void show(bool blinking) {
    Picture picture;
    // The top bit of a PC text attribute makes the character blink: 0x8E and 0x0E are the same
    // yellow on black, with and without it.
    picture.at(10, 35) = Cell{'G', static_cast<std::uint8_t>(blinking ? 0x8E : 0x0E)};
    display_->show(picture);
  }

  testing::ManualClock clock_{kStart};
  CountingWait wait_{clock_};
  Gamepads gamepads_;  // none: nothing to look at
  std::unique_ptr<SdlSession> sdl_;
  std::unique_ptr<SdlWindow> window_;
  std::unique_ptr<PixelDisplay> display_;
  std::unique_ptr<WindowLoop> loop_;
};

TEST_F(WindowLoopWakeUpTest, EachPauseOfTheTitleBlocksOnceUntilItsEnd) {
  show(false);
  constexpr std::int64_t kPass = 100 * kNanosPerMilli;
  std::vector<std::int64_t> ends;
  for (int pass = 1; pass <= 10; ++pass) {
    ends.push_back(kStart + pass * kPass);
    // The clock starts at 1,000 ms, so the ten passes end at 1,100, 1,200 and so on to 2,000 ms,
    // and each must appear once in the list of blocks.
    loop_->sleep_until(ends.back());
    EXPECT_EQ(clock_.now_ns(), ends.back());
  }
  EXPECT_EQ(wait_.blocks, ends);
}

TEST_F(WindowLoopWakeUpTest, AKeyWaitUnderABlinkingBannerBlocksOncePerBlinkPhase) {
  show(true);
  // Eight phases go by; the key comes during the ninth.
  std::vector<std::int64_t> expected;
  for (int phase = 1; phase <= 9; ++phase) expected.push_back(kStart + phase * kBlinkPhaseNs);
  // The ninth block is asked to last until the end of phase nine, but the key comes one
  // millisecond into that phase and cuts it short. Its full deadline is still the one recorded.
  wait_.at(kStart + 8 * kBlinkPhaseNs + kNanosPerMilli, key_event(SDLK_LEFT, true));
  WindowKeys keys(*loop_);
  keys.wait_readable(kNoDeadline);
  EXPECT_EQ(wait_.blocks, expected);
}

TEST_F(WindowLoopWakeUpTest, NothingBlinkingAKeyWaitBlocksOnceWithoutADeadline) {
  show(false);
  // With nothing to redraw, the wait must not wake in between: one block carries the clock over
  // the whole minute to the key.
  wait_.at(kStart + 60 * kNanosPerSecond, key_event(SDLK_RIGHT, true));
  WindowKeys keys(*loop_);
  keys.wait_readable(kNoDeadline);
  EXPECT_EQ(wait_.blocks, std::vector<std::int64_t>{kNoDeadline});
}

// After the run only the cursor blinks: the wait for the dismissal blocks once per cursor phase.
TEST_F(WindowLoopWakeUpTest, TheLastPictureWaitsForItsDismissalBlockingOncePerCursorPhase) {
  show(true);
  // The picture has a blinking letter, yet after the release the expected deadlines follow the
  // cursor's phase and not kBlinkPhaseNs.
  display_->release(25, 1);
  std::vector<std::int64_t> expected;
  for (int phase = 1; phase <= 4; ++phase) {
    expected.push_back(kStart + phase * PixelDisplay::kCursorPhaseNs);
  }
  // The click comes one millisecond after the third phase ends, so the fourth block is the last.
  wait_.at(kStart + 3 * PixelDisplay::kCursorPhaseNs + kNanosPerMilli,
           of_type(SDL_MOUSEBUTTONDOWN));
  loop_->wait_for_dismissal();
  EXPECT_EQ(wait_.blocks, expected);
}

}  // namespace
}  // namespace zorb::host
