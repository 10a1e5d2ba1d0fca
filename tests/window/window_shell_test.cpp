// The window front end's ends of a run on SDL's dummy video driver, with the console flags a
// window started from a desktop's launcher has: the window is the console.
#include "window/window_shell.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "console/console.h"
#include "console/input_devices.h"
#include "console/runtime_error.h"
#include "console/text_screen.h"
#include "frame/fatal_report.h"
#include "screens/title_screen.h"
#include "support/event_log.h"
#include "support/recording_sound.h"
#include "support/virtual_pad.h"

namespace zorb {
namespace {

std::string row_text(const Picture& picture, int row) {
  std::string text;
  for (int col = 1; col <= picture.width; ++col) {
    text += static_cast<char>(picture.at(row, col).code);
  }
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

class WindowShellTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }

  host::MonotonicClock clock_;
  host::RunLog log_;
  host::SdlSession sdl_{log_, host::SdlSession::Loading::kAtFirstUse};
  GamePort game_port_;  // outlives the shell, whose gamepads it hears
  WindowShell shell_{clock_, sdl_, log_, ConsoleFlags{true, true}};
  Devices devices_ = shell_.devices();
  TextScreen screen_{devices_.display};
  InputDevices input_{devices_.keys, game_port_, clock_, screen_, true};
};

TEST_F(WindowShellTest, TheFatalReportIsDrawnAtTheCursorAndItsPromptTakesTheWindowsKey) {
  shell_.start(game_port_);
  screen_.init_screen();
  screen_.set_cursor(5, 3);
  screen_.write_text("drawn before the failure");
  screen_.refresh();
  shell_.write_report(screen_.cursor_row(), screen_.cursor_col(),
                      fatal_report_text(5, ErrorSite{1, 0x10}));
  shell_.write_console(std::string("\r\n") + kKeyPrompt);
  EXPECT_EQ(row_text(shell_.shown(), 5), "  drawn before the failure");
  EXPECT_EQ(row_text(shell_.shown(), 6),
            "Illegal function call in module ZORBELL2 at address 0001:0010");
  EXPECT_EQ(row_text(shell_.shown(), 8), kKeyPrompt);
  SDL_Event key{};
  key.type = SDL_TEXTINPUT;
  key.text.text[0] = 'k';
  SDL_PushEvent(&key);
  EXPECT_EQ(input_.wait_key(), "k");
  shell_.shut_down();
}

TEST_F(WindowShellTest, AfterTheOrderlyEndTheLastPictureStaysUntilAKeyComes) {
  shell_.start(game_port_);
  screen_.init_screen();
  screen_.write_text("the last picture");
  screen_.refresh();
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.state = SDL_PRESSED;
  key.key.keysym.sym = SDLK_SPACE;
  SDL_PushEvent(&key);
  SDL_Event text{};
  text.type = SDL_TEXTINPUT;
  text.text.text[0] = ' ';
  SDL_PushEvent(&text);
  shell_.release(screen_.cursor_row(), screen_.cursor_col(), false);  // returns: the key came
  EXPECT_EQ(row_text(shell_.shown(), 1), "the last picture");
  shell_.release(screen_.cursor_row(), screen_.cursor_col(),
                 true);  // after a signal it does not wait
  shell_.shut_down();
}

// The title polls the keys between its passes and never reads the joystick: a pad's A there is a
// key, handed over by the window's own loop, and no button of the game port.
TEST_F(WindowShellTest, APadsALeavesTheTitleAndPressesNoButton) {
  shell_.start(game_port_);
  screen_.init_screen();
  testing::VirtualPad pad(testing::VirtualPad::Kind::kController);
  ASSERT_TRUE(pad.attached());
  clock_.sleep_until(clock_.now_ns() + 50 * kNanosPerMilli);  // the loop opens the pad meanwhile
  pad.set_button(SDL_CONTROLLER_BUTTON_A, true);
  testing::EventLog events;
  testing::RecordingSound sound(events);
  RandomSource random;
  Console console{screen_, sound, input_, random, clock_};
  run_title_screen(console);  // returns: the title was left
  EXPECT_FALSE(game_port_.held(0));
  pad.set_button(SDL_CONTROLLER_BUTTON_A, false);
  shell_.shut_down();
}

void push_window_event(Uint32 window, SDL_WindowEventID what) {
  SDL_Event event{};
  event.type = SDL_WINDOWEVENT;
  event.window.windowID = window;
  event.window.event = static_cast<Uint8>(what);
  SDL_PushEvent(&event);
}

// The window loses the keyboard, then is minimised: each time the game's wait holds, the clock
// standing still, until the window is back; real time goes by meanwhile, the program's does not.
TEST_F(WindowShellTest, WhileTheWindowIsAwayTheRunHoldsWithItsClockStandingStill) {
  shell_.start(game_port_);
  screen_.init_screen();
  const Uint32 window = shell_.window_id();
  const std::pair<SDL_WindowEventID, SDL_WindowEventID> aways[] = {
      {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED},
      {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}};
  for (const auto& [away, back] : aways) {
    std::atomic<std::int64_t> stood{-1};
    std::thread player([&, back = back] {
      const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(5);
      while (!clock_.stopped() && std::chrono::steady_clock::now() < limit) {
        std::this_thread::yield();
      }
      ASSERT_TRUE(clock_.stopped()) << "the run holds";
      stood = clock_.now_ns();
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
      EXPECT_EQ(clock_.now_ns(), stood.load());
      push_window_event(window, back);
    });
    push_window_event(window, away);
    const std::int64_t before = clock_.now_ns();
    const auto real_before = std::chrono::steady_clock::now();
    clock_.sleep_until(before + kNanosPerMilli);
    const auto real_time = std::chrono::steady_clock::now() - real_before;
    player.join();
    EXPECT_GE(real_time, std::chrono::milliseconds(50));
    EXPECT_GE(stood.load(), before);
    EXPECT_LT(clock_.now_ns() - before, 40 * kNanosPerMilli) << "the held time is left out";
    EXPECT_FALSE(clock_.stopped());
  }
  shell_.shut_down();
}

}  // namespace
}  // namespace zorb
