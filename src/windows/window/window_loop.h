#pragma once

#include <windows.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "frame/wait_loop.h"
#include "pixels/pixel_display.h"
#include "ports/event_loop.h"
#include "ports/key_event.h"
#include "windows/system/windows_clock.h"
#include "windows/window/message_keys.h"
#include "windows/window/win32_window.h"

namespace zorb::windows {

// The window's side of every wait of the game thread, which is the thread of the window: it takes
// the window's messages (its keys, its close request), and the wait loop blinks the picture, until
// the wait's deadline. Between two looks it blocks once, on a fine timer and the thread's message
// queue, until the next thing it has to do or a message, so an idle game wakes only for what it
// shows. The clock's sleeps come here through its hook, the key waits through the window's key
// source. Closing the window, or the run asked to end from outside (`end_requested`: Ctrl+C or
// the console closed when the program was started from one), ends the run at once.
class WindowLoop final : public SleepHook, public MessageTaker, private EventHooks {
 public:
  WindowLoop(host::PixelDisplay& display, const Clock& clock, HANDLE end_requested);
  ~WindowLoop() override;
  WindowLoop(const WindowLoop&) = delete;
  WindowLoop& operator=(const WindowLoop&) = delete;

  // The window whose whole screen F11 and Alt+Enter switch; set once it exists.
  void set_window(Win32Window* window) { window_ = window; }

  // Whether the keyboard's keys are kept for take_keys(): only while they are the game's keys.
  void keep_keys(bool keep) { keep_keys_ = keep; }
  // Takes in the messages that have come, without waiting.
  void pump() override;
  // Hands over the keys kept so far.
  void take_keys(std::vector<KeyEvent>& out);

  void sleep_until(std::int64_t deadline_ns) override { wait_until(deadline_ns, false); }
  // Waits until the deadline (kNoDeadline: none) or, with until_key, a key has been kept.
  void wait_until(std::int64_t deadline_ns, bool until_key);
  // Waits until `done()` holds after a look, for ever if need be.
  void wait_for(const std::function<bool()>& done);
  // The waits also end when the handle is signalled (an event that a reading thread sets);
  // nullptr for none.
  void watch(HANDLE handle) { watched_ = handle; }
  // Called as each wait begins to block (the gamepads' nudge); empty for none.
  void set_wait_hook(std::function<void()> hook) { wait_hook_ = std::move(hook); }
  // After the run, with the last picture shown: waits until a key is pressed, a mouse button
  // clicked or the window closed.
  void wait_for_dismissal();

  bool take(UINT message, WPARAM wparam, LPARAM lparam) override;

 private:
  void block_until(std::int64_t deadline_ns) override;
  void take_key(UINT message, WPARAM wparam, LPARAM lparam);
  // Moves the keys into those kept, if they are kept, and notes a press for the dismissal.
  void keep(std::vector<KeyEvent>& keys);

  const Clock& clock_;
  HANDLE end_requested_;
  HANDLE timer_;
  HANDLE watched_ = nullptr;
  std::function<void()> wait_hook_;
  Win32Window* window_ = nullptr;
  WaitLoop waits_;
  MessageKeys keys_;
  std::vector<KeyEvent> scratch_;
  std::vector<KeyEvent> kept_;
  bool keep_keys_ = true;
  bool closed_ = false;
  bool pressed_ = false;  // a key press or a click has come since wait_for_dismissal() began
};

}  // namespace zorb::windows
