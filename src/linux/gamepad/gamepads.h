#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

#include "linux/gamepad/pad_key_sink.h"
#include "linux/sdl/sdl_session.h"
#include "linux/system/wake_pipe.h"
#include "ports/clock.h"
#include "ports/joystick_port.h"

namespace zorb::host {

// Game controllers and plain joysticks, translated into the game port's events by one input
// thread that makes every SDL input call. Each device is a pad on the game port, which decides
// which joystick it drives. A game controller gives its left stick, its d-pad and its A and B
// buttons by position; a device SDL does not know as a game controller gives its axes 0 and 1
// and its buttons 0 and 1.
// Where the game waits for any key rather than reading the joystick (it has not looked at the
// game port for a while: the title, the game over), a controller's Start, A or B press, or a
// plain device's button 0 or 1, goes to the key sink instead, if there is one: it is a key, and
// the button stays up on the port until it is let go, so that the press that leaves the title
// does not also fire in the game that follows.
// While a device is open the thread looks at it every few milliseconds; with none it sleeps until
// the kernel's device folder changes or SDL is told of a device, so an idle machine stays idle.
// start() and stop() belong to the program frame; updates() and wait_for_update() are safe from
// any thread.
class Gamepads final {
 public:
  // The input thread loads SDL through the session and brings up its joysticks. The clock is the
  // run's, on which a new device node is given time to settle.
  Gamepads(SdlSession& session, Clock& clock);
  // As above, with every SDL call made through `calls` once the session has brought the joysticks
  // up: for a test that steers what happens between the calls.
  Gamepads(SdlSession& session, Clock& clock, const SdlApi& calls)
      : session_(&session), clock_(&clock), calls_(&calls) {}
  // Without SDL: there is never a joystick, and start() starts nothing.
  Gamepads() = default;
  ~Gamepads();  // stops the thread
  Gamepads(const Gamepads&) = delete;
  Gamepads& operator=(const Gamepads&) = delete;

  // How long after the game last looked at the game port it counts as playing, so that a button
  // held at the end of play does not skip what follows it.
  static constexpr std::chrono::milliseconds kPlayingFor{1000};

  // Starts the input thread, which blocks the asynchronous signals first and sends the devices'
  // events to `port` (and the key presses to `keys`, if not null) until stop(). Does nothing
  // without a session or while the thread runs; without SDL's joysticks the thread ends at once.
  void start(JoystickPort& port, PadKeySink* keys = nullptr);
  // Stops and joins the thread, closing its devices (or, when attached, closes them on the
  // calling thread); the port hears them unplugged. Idempotent.
  void stop();

  // Instead of start(), for a caller whose thread makes every SDL event call (a window's event
  // loop, which must run on the main thread): it calls attach() once, which brings SDL's
  // joysticks up on that thread, then hands each SDL event to take_event() and calls update()
  // after each batch and again within look_again_within() when that says so. It also waits on
  // device_folder_fd() (when not -1) and calls take_device_folder_changes() when it is readable:
  // SDL finds a device plugged in only when it is asked.
  // kPollPeriod is also how long the thread sleeps between looks at SDL's queue: well below a
  // frame, so a stick movement reaches the next frame, and often enough that the queue never fills.
  static constexpr std::chrono::milliseconds kPollPeriod{4};
  void attach(JoystickPort& port, PadKeySink* keys = nullptr);
  void take_event(const SDL_Event& event) {
    if (sdl_ != nullptr) handle(event);
  }
  void update();
  bool has_device() const;
  // How soon the devices are to be looked at again: kPollPeriod while one is open, a little
  // longer while a new device node settles after take_device_folder_changes(), never (nullopt)
  // otherwise.
  std::optional<std::chrono::milliseconds> look_again_within() const;
  int device_folder_fd() const { return device_folder_watch_; }
  // Takes in what the kernel's device folder said, if anything: SDL finds a device plugged in
  // only when it is asked, so it is asked again for a while.
  void take_device_folder_changes();

  // Counts the events the devices have sent the port and the key sink, so a caller can wait for the
  // thread to have seen something without guessing a time.
  std::uint64_t updates() const;
  // Waits until updates() has passed `seen` or `limit` has gone by; true if it has passed.
  bool wait_for_update(std::uint64_t seen, std::chrono::milliseconds limit) const;

 private:
  struct Device {
    SDL_JoystickID id = -1;
    SDL_GameController* controller = nullptr;            // for a known game controller
    SDL_Joystick* joystick = nullptr;                    // for any other device
    std::array<std::int32_t, kJoystickControls> sent{};  // each control as the port last heard it
    // The buttons whose press went to the key sink: up on the port until they are let go.
    std::array<bool, kJoystickControls> keyed{};
  };

  void run();
  const SdlApi* bring_up_sdl();
  void handle(const SDL_Event& event);
  void open_new_devices();
  void open_listed_devices();
  bool holds(SDL_JoystickID id) const;
  void open(int device_index);
  void release(SDL_JoystickID id);
  void release_all();
  void release_detached();
  void release_attached();
  void button_event(SDL_JoystickID id, bool controller, int button, bool down);
  bool press_as_key(Device& device, std::optional<JoystickControl> control);
  bool game_plays();
  void read(Device& device);
  void send(Device& device, JoystickControl control, std::int32_t value);
  void post(const JoystickEvent& event);
  void count_update();
  void close_device_folder_watch();
  bool wait_a_moment();
  static int wake_on_device_event(void* self, SDL_Event* event);

  SdlSession* const session_ = nullptr;
  Clock* const clock_ = nullptr;
  const SdlApi* const calls_ = nullptr;  // instead of the session's table, when set
  JoystickPort* port_ = nullptr;
  PadKeySink* keys_ = nullptr;
  const SdlApi* sdl_ = nullptr;  // the input thread's own
  std::thread thread_;
  std::vector<Device> devices_;  // the input thread's own, in the order they came

  mutable std::mutex mutex_;
  mutable std::condition_variable updated_;
  std::uint64_t updates_ = 0;
  bool stopping_ = false;

  WakePipe wake_;                     // stop(), and SDL's device events from any thread
  int device_folder_watch_ = -1;      // inotify on the input device folder, or -1
  std::int64_t settle_until_ns_ = 0;  // the input thread's own
  // The port's reads() as last seen, and when it last changed: the input thread's own.
  std::uint64_t reads_seen_ = 0;
  std::int64_t reads_changed_ns_ = INT64_MIN / 2;
};

}  // namespace zorb::host
