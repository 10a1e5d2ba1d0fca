/*
 * Polls the XInput slots and passes the pads that answer to the joystick port. look() does one
 * round and returns when the next is due; run() repeats it on a thread of its own, waiting on
 * wake_ in between. Once the game has stopped reading the joystick that wait has no time limit,
 * and nudge() or stop() ends it. The mutex guards only stopping_ and looks_; the slot bookkeeping
 * has no lock, so look() and detach() must not be called from elsewhere while the thread runs.
 */
#include "windows/gamepad/xinput_pads.h"

#include <algorithm>
#include <span>

namespace zorb::windows {

namespace {

using Control = JoystickControl;

// XInput's bits of a pad's buttons, in the order of kGamepadButtons.
constexpr std::array<WORD, kGamepadButtons.size()> kPadButtonBits{
    XINPUT_GAMEPAD_A,          XINPUT_GAMEPAD_B,       XINPUT_GAMEPAD_DPAD_LEFT,
    XINPUT_GAMEPAD_DPAD_RIGHT, XINPUT_GAMEPAD_DPAD_UP, XINPUT_GAMEPAD_DPAD_DOWN};

}  // namespace

XInputGetState load_xinput() {
  // From the system's folder only, never from beside the program or the working folder. The
  // library stays loaded for the rest of the process.
  const HMODULE library = LoadLibraryExW(L"xinput1_4.dll", nullptr, LOAD_LIBRARY_SEARCH_SYSTEM32);
  if (library == nullptr) return {};
  const FARPROC found = GetProcAddress(library, "XInputGetState");
  if (found == nullptr) {
    FreeLibrary(library);
    return {};
  }
  using Call = DWORD(WINAPI*)(DWORD, XINPUT_STATE*);
  return reinterpret_cast<Call>(reinterpret_cast<void (*)()>(found));
}

PadReading reading_of(DWORD slot, const XINPUT_GAMEPAD& pad) {
  PadReading reading{static_cast<std::int32_t>(slot)};
  reading[Control::kStickX] = pad.sThumbLX;
  // Upwards to downwards, the whole range onto itself: -32768 to 32767, 32767 to -32768.
  reading[Control::kStickY] = -1 - pad.sThumbLY;
  for (std::size_t n = 0; n < kPadButtonBits.size(); ++n) {
    reading[kGamepadButtons[n]] = (pad.wButtons & kPadButtonBits[n]) != 0 ? 1 : 0;
  }
  return reading;
}

XInputPads::XInputPads(XInputGetState get_state, const Clock& clock)
    : get_state_(std::move(get_state)),
      clock_(clock),
      wake_(CreateEventW(nullptr, FALSE, FALSE, nullptr)) {}

XInputPads::~XInputPads() {
  stop();
  if (wake_ != nullptr) CloseHandle(wake_);
}

// The empty update comes first, while the port is still attached, so that the pads are unplugged
// there. Clearing connected_ makes every slot count as empty for a later start.
void XInputPads::detach() {
  pads_.update({});
  pads_.detach();
  connected_.fill(false);
}

// A changed read count restarts the kPlayingNs span, timed from this look and not from the read
// itself.
bool XInputPads::playing(std::int64_t now_ns) {
  const std::uint64_t reads = pads_.reads();
  if (reads != reads_seen_) {
    reads_seen_ = reads;
    read_at_ns_ = now_ns;
  }
  return now_ns - read_at_ns_ < kPlayingNs;
}

std::int64_t XInputPads::look(std::int64_t now_ns) {
  if (!get_state_ || !pads_.attached() || !playing(now_ns)) return kNoDeadline;
  const bool empty_slots_due = now_ns >= empty_slots_due_ns_;
  std::array<PadReading, kSlots> readings{};
  std::size_t count = 0;
  for (DWORD slot = 0; slot < kSlots; ++slot) {
    if (!connected_[slot] && !empty_slots_due) continue;
    XINPUT_STATE state{};
    // A pad that stops answering drops out of the readings and is asked about again only when the
    // empty slots are due.
    connected_[slot] = get_state_(slot, &state) == ERROR_SUCCESS;
    if (connected_[slot]) readings[count++] = reading_of(slot, state.Gamepad);
  }
  if (empty_slots_due) empty_slots_due_ns_ = now_ns + kEmptySlotsPeriodNs;
  pads_.update(std::span<const PadReading>(readings.data(), count));
  if (count == 0) return empty_slots_due_ns_;
  return std::min(now_ns + kPollPeriodNs, empty_slots_due_ns_);
}

void XInputPads::start(JoystickPort& port) {
  if (!get_state_ || wake_ == nullptr || thread_.joinable()) return;
  attach(port);
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread(&XInputPads::run, this);
}

void XInputPads::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  SetEvent(wake_);
  thread_.join();
  // Only after the join, since detach() changes state that look() uses without a lock.
  detach();
}

void XInputPads::nudge() {
  if (!sleeping_.load(std::memory_order_acquire)) return;
  if (pads_.reads() == reads_at_sleep_.load(std::memory_order_relaxed)) return;
  // The exchange lets a single caller signal for each sleep. wake_ resets itself and keeps a
  // signal that comes before the wait begins, so none is lost.
  if (sleeping_.exchange(false)) SetEvent(wake_);
}

void XInputPads::run() {
  for (;;) {
    const std::int64_t now_ns = clock_.now_ns();
    const std::int64_t due_ns = look(now_ns);
    DWORD timeout_ms = INFINITE;
    if (due_ns == kNoDeadline) {
      // Every read since this look wakes it, also one before the flag is up.
      reads_at_sleep_.store(reads_seen_, std::memory_order_relaxed);
      sleeping_.store(true, std::memory_order_release);
    } else {
      // Rounded up to whole milliseconds: 1 ns left gives 1 ms, where rounding down would give 0
      // and spin until the time came. A time already past gives 0.
      timeout_ms = static_cast<DWORD>(
          std::max<std::int64_t>(0, (due_ns - now_ns + kNanosPerMilli - 1) / kNanosPerMilli));
    }
    {
      std::lock_guard lock(mutex_);
      ++looks_;
      if (stopping_) return;
    }
    looked_.notify_all();
    WaitForSingleObject(wake_, timeout_ms);
    sleeping_.store(false, std::memory_order_relaxed);
  }
}

std::uint64_t XInputPads::looks() const {
  std::lock_guard lock(mutex_);
  return looks_;
}

bool XInputPads::wait_for_look(std::uint64_t seen, std::int64_t limit_ns) const {
  std::unique_lock lock(mutex_);
  return looked_.wait_for(lock, std::chrono::nanoseconds(limit_ns), [&] { return looks_ > seen; });
}

}  // namespace zorb::windows
