#pragma once

#include <SDL.h>

#include <cstdint>
#include <vector>

#include "frame/wait_loop.h"
#include "linux/gamepad/gamepads.h"
#include "linux/gamepad/pad_key_sink.h"
#include "linux/sdl/sdl_api.h"
#include "linux/system/monotonic_clock.h"
#include "pixels/pixel_display.h"
#include "ports/clock.h"
#include "ports/event_loop.h"
#include "ports/key_event.h"
#include "window/event_wait.h"
#include "window/sdl_keys.h"
#include "window/sdl_window.h"

namespace zorb::host {

// The window's side of every wait of the game thread, which is the main thread: it takes SDL's
// events (the window's, the keyboard's and the gamepads', which it hands on to them, being the
// only one that takes SDL's events), and the wait loop blinks the picture, shows it again when
// the window needs it and looks at an open gamepad when it is due, until the wait's deadline.
// Between two looks it blocks once, through the window system's wait, until the next thing it
// has to do or an event, so an idle game wakes only for what it shows. The clock's sleeps come
// here through its hook, the key waits through the window's key source. Closing the window ends
// the run at once: ProgramEnd(0). A gamepad's press that stands for a key (where the game waits
// for one) comes here on the same thread, in the order of the events, and is kept as any key.
class WindowLoop final : public SleepHook, public PadKeySink, private EventHooks {
 public:
  // What holds the run while the player looks away from the window (it is minimised or has lost
  // the keyboard) and lets it go on when the window is back: the clock, the sound, the picture.
  class RunHold {
   public:
    virtual ~RunHold() = default;
    virtual void hold_run(bool held) = 0;
  };

  WindowLoop(const SdlApi& sdl, SdlWindow& window, PixelDisplay& display, Gamepads& gamepads,
             const Clock& clock, EventWait& wait);

  // Whether the keyboard's keys are kept for take_keys(): only while they are the game's keys.
  void keep_keys(bool keep) { keep_keys_ = keep; }
  // Takes in the events that have come, without waiting; while the player looks away, waits
  // with the run held until the window is back.
  void pump() override;
  // From now on the run holds while the player looks away (nullptr: never, as after the run).
  void hold_with(RunHold* hold) { hold_ = hold; }
  // Hands over the keys kept so far.
  void take_keys(std::vector<KeyEvent>& out);
  void pad_key_pressed() override;

  void sleep_until(std::int64_t deadline_ns) override { wait_until(deadline_ns, false); }
  // Waits until the deadline (kNoDeadline: none) or, with until_key, a key has been kept.
  void wait_until(std::int64_t deadline_ns, bool until_key);
  // After the run, with the last picture shown: waits until a key is pressed, a mouse button
  // clicked or the window closed.
  void wait_for_dismissal();
  bool closed() const { return closed_; }

 private:
  // While a gamepad is open or a new device node settles, a look at the gamepads as often as
  // they ask for one; none otherwise.
  class GamepadLooks final : public TimedWork {
   public:
    explicit GamepadLooks(const Gamepads& gamepads) : gamepads_(gamepads) {}
    void tick(std::int64_t now_ns) override { last_look_ns_ = now_ns; }
    std::int64_t next_due_ns() const override;

   private:
    const Gamepads& gamepads_;
    std::int64_t last_look_ns_ = 0;
  };

  void block_until(std::int64_t deadline_ns) override;
  void take_events();
  bool away() const { return !focused_ || minimised_; }
  void hold_while_away();
  void handle(const SDL_Event& event);
  void handle_window(const SDL_WindowEvent& event);
  void handle_key(const SDL_Event& event);

  const SdlApi& sdl_;
  SdlWindow& window_;
  PixelDisplay& display_;
  Gamepads& gamepads_;
  EventWait& wait_;
  GamepadLooks gamepad_looks_;
  WaitLoop waits_;
  SdlKeys keys_;
  std::vector<KeyEvent> scratch_;
  std::vector<KeyEvent> kept_;
  bool keep_keys_ = true;
  bool closed_ = false;
  RunHold* hold_ = nullptr;
  bool focused_ = true;  // until the window says it lost the keyboard
  bool minimised_ = false;
  bool pressed_ = false;  // a key press or a click has come since wait_for_dismissal() began
};

}  // namespace zorb::host
