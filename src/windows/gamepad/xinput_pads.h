#pragma once

#include <windows.h>
#include <xinput.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <thread>

#include "console/polled_pads.h"
#include "ports/clock.h"
#include "ports/joystick_port.h"

namespace zorb::windows {

// XInput's one call that the game makes: the state of the pad in one of the four user slots, or
// ERROR_DEVICE_NOT_CONNECTED.
using XInputGetState = std::function<DWORD(DWORD slot, XINPUT_STATE* state)>;

// XInputGetState from the system's own xinput1_4.dll, loaded at run time so that the program
// stays one file; empty where the library is missing.
XInputGetState load_xinput();

// One XInput pad on the game port's terms, as SDL gives a game controller on Linux: the left
// stick (XInput's Y grows upwards, the port's downwards), the d-pad, and A and B as buttons 1
// and 2.
PadReading reading_of(DWORD slot, const XINPUT_GAMEPAD& pad);

// The XInput pads in its four slots, plugged in at any time, sent to the game port, each a pad
// there. XInput tells of no pad coming or going, and asking about an empty slot is slow, so:
//   - while the game reads the joystick (it did within kPlayingNs), a connected pad is looked at
//     every kPollPeriodNs and the empty slots every kEmptySlotsPeriodNs;
//   - while it does not (the title, the game-over wait), nothing is looked at, and the thread
//     sleeps until the game thread's next wait after a read of the joystick nudges it.
// look() is the whole of a look, for a caller that keeps the time itself; start() runs it on a
// thread of its own. nudge() is safe from any thread, the rest belongs to the program frame.
class XInputPads {
 public:
  static constexpr std::int64_t kPollPeriodNs = 4 * kNanosPerMilli;
  static constexpr std::int64_t kEmptySlotsPeriodNs = 1 * kNanosPerSecond;
  static constexpr std::int64_t kPlayingNs = 1 * kNanosPerSecond;
  static constexpr DWORD kSlots = XUSER_MAX_COUNT;

  XInputPads(XInputGetState get_state, const Clock& clock);
  ~XInputPads();  // stops the thread
  XInputPads(const XInputPads&) = delete;
  XInputPads& operator=(const XInputPads&) = delete;

  // The run's game port, which hears the pads from here on; detach() unplugs them.
  void attach(JoystickPort& port) { pads_.attach(port); }
  void detach();
  // Looks at what has come due by now_ns; returns when the next look is due, or kNoDeadline
  // while the game does not read the joystick.
  std::int64_t look(std::int64_t now_ns);
  std::size_t connected() const { return pads_.plugged(); }

  // The thread that looks when due, sending to `port`, until stop(). Without XInput it starts
  // nothing.
  void start(JoystickPort& port);
  void stop();
  // From the game thread as it waits: wakes the sleeping thread once the game has read the
  // joystick since. One relaxed load while nothing changed.
  void nudge();

  // How many looks the thread has made, for a caller that waits for one without guessing a time.
  std::uint64_t looks() const;
  bool wait_for_look(std::uint64_t seen, std::int64_t limit_ns) const;

 private:
  bool playing(std::int64_t now_ns);
  void run();

  XInputGetState get_state_;
  const Clock& clock_;
  PolledPads pads_;
  std::array<bool, kSlots> connected_{};
  std::int64_t empty_slots_due_ns_ = 0;
  std::uint64_t reads_seen_ = 0;
  std::int64_t read_at_ns_ = INT64_MIN / 2;  // long ago

  std::thread thread_;
  HANDLE wake_ = nullptr;
  std::atomic<bool> sleeping_{false};  // the thread waits for the game to read the joystick
  std::atomic<std::uint64_t> reads_at_sleep_{0};
  mutable std::mutex mutex_;
  mutable std::condition_variable looked_;
  std::uint64_t looks_ = 0;
  bool stopping_ = false;
};

}  // namespace zorb::windows
