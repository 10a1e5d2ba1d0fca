#include "host/gamepad/gamepads.h"

#include <algorithm>
#include <string>

#include "console/stick_scale.h"
#include "host/system/termination.h"

namespace zorb::host {

namespace {

// With nothing plugged in only a hot-plug can happen, which may take a moment to show: the
// machine stays idle.
constexpr auto kIdlePollPeriod = std::chrono::milliseconds(50);

struct Reading {
  int x;
  int y;
  bool first_button;
  bool second_button;
};

// Buttons by position: 0 is button 1 (A, or a plain device's button 0), 1 is button 2 (B).
unsigned latch_bit(int slot, int position) {
  return 1u << (slot + 2 * position);
}

int dpad_or_stick(SDL_GameController* controller, SDL_GameControllerButton low,
                  SDL_GameControllerButton high, SDL_GameControllerAxis axis) {
  if (SDL_GameControllerGetButton(controller, low) != 0) return kStickFullLow;
  if (SDL_GameControllerGetButton(controller, high) != 0) return kStickFullHigh;
  return stick_to_port_scale(SDL_GameControllerGetAxis(controller, axis));
}

Reading read_controller(SDL_GameController* controller) {
  return Reading{dpad_or_stick(controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                               SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX),
                 dpad_or_stick(controller, SDL_CONTROLLER_BUTTON_DPAD_UP,
                               SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY),
                 SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_A) != 0,
                 SDL_GameControllerGetButton(controller, SDL_CONTROLLER_BUTTON_B) != 0};
}

// A missing axis or button reads as at rest.
Reading read_joystick(SDL_Joystick* joystick) {
  return Reading{stick_to_port_scale(SDL_JoystickGetAxis(joystick, 0)),
                 stick_to_port_scale(SDL_JoystickGetAxis(joystick, 1)),
                 SDL_JoystickGetButton(joystick, 0) != 0, SDL_JoystickGetButton(joystick, 1) != 0};
}

void close_handles(SDL_GameController* controller, SDL_Joystick* joystick) {
  if (controller != nullptr) SDL_GameControllerClose(controller);
  if (joystick != nullptr) SDL_JoystickClose(joystick);
}

}  // namespace

Gamepads::Gamepads(bool joystick_subsystem_up) : subsystem_up_(joystick_subsystem_up) {}

Gamepads::~Gamepads() {
  stop();
}

void Gamepads::start() {
  if (!subsystem_up_ || thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  thread_ = std::thread(&Gamepads::run, this);
}

void Gamepads::stop() {
  if (!thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

int Gamepads::axis(int n) {
  if (n < 0 || n >= kAxes) return -1;
  return axes_[static_cast<std::size_t>(n)].load(std::memory_order_acquire);
}

bool Gamepads::button_held(int n) {
  if (n < 0 || n >= 2 * kJoysticks) return false;
  return (held_.load(std::memory_order_acquire) & (1u << n)) != 0;
}

unsigned Gamepads::take_presses() {
  return presses_.exchange(0, std::memory_order_acq_rel);
}

std::uint64_t Gamepads::updates() const {
  std::lock_guard lock(mutex_);
  return updates_;
}

bool Gamepads::wait_for_update(std::uint64_t seen, std::chrono::milliseconds limit) const {
  std::unique_lock lock(mutex_);
  return updated_.wait_for(lock, limit, [&] { return updates_ > seen; });
}

void Gamepads::run() {
  block_async_signals();
  // Devices connected before the thread started may have announced themselves already.
  fill_free_slots();
  do {
    SDL_Event event;
    while (SDL_PollEvent(&event) != 0) handle(event);
    update();
  } while (wait_a_moment());
  for (const Device& device : devices_) release(device.id);
}

void Gamepads::update() {
  release_detached();
  publish();
}

bool Gamepads::has_device() const {
  return std::any_of(devices_.begin(), devices_.end(), [](const Device& device) {
    return device.controller != nullptr || device.joystick != nullptr;
  });
}

void Gamepads::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
      fill_free_slots();
      break;
    case SDL_JOYDEVICEREMOVED:
      release(event.jdevice.which);
      fill_free_slots();
      break;
    case SDL_CONTROLLERBUTTONDOWN:
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_A)
        record_press(event.cbutton.which, true, 0);
      if (event.cbutton.button == SDL_CONTROLLER_BUTTON_B)
        record_press(event.cbutton.which, true, 1);
      break;
    case SDL_JOYBUTTONDOWN:
      if (event.jbutton.button < 2) record_press(event.jbutton.which, false, event.jbutton.button);
      break;
    default:
      break;
  }
}

// Free joysticks are taken by connected devices in SDL's order, A before B; a third device
// waits until one of them is unplugged.
void Gamepads::fill_free_slots() {
  for (int index = 0; index < SDL_NumJoysticks(); ++index) {
    const SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(index);
    if (id < 0 || holds(id)) continue;
    Device* free = nullptr;
    for (Device& device : devices_) {
      if (device.id < 0) {
        free = &device;
        break;
      }
    }
    if (free == nullptr) return;
    open(*free, index);
  }
}

bool Gamepads::holds(SDL_JoystickID id) const {
  for (const Device& device : devices_) {
    if (device.id == id) return true;
  }
  return false;
}

void Gamepads::open(Device& device, int device_index) {
  SDL_GameController* controller = nullptr;
  SDL_Joystick* joystick = nullptr;
  if (SDL_IsGameController(device_index) == SDL_TRUE) {
    controller = SDL_GameControllerOpen(device_index);
  } else {
    joystick = SDL_JoystickOpen(device_index);
  }
  SDL_Joystick* opened =
      controller != nullptr ? SDL_GameControllerGetJoystick(controller) : joystick;
  // Gone again already, or unusable: as if never plugged in. The device list may also have
  // changed between the look and the open; one device never takes both joysticks.
  if (opened == nullptr || holds(SDL_JoystickInstanceID(opened))) {
    close_handles(controller, joystick);
    return;
  }
  device = Device{SDL_JoystickInstanceID(opened), controller, joystick, true};
  if (log_ != nullptr) {
    const char* name = SDL_JoystickName(opened);
    log_->line(std::string(controller ? "gamepad: " : "joystick: ") + (name ? name : "unnamed"));
  }
}

void Gamepads::release(SDL_JoystickID id) {
  if (id < 0) return;
  for (Device& device : devices_) {
    if (device.id != id) continue;
    close_handles(device.controller, device.joystick);
    device = Device{-1, nullptr, nullptr, true};
  }
}

// A removal whose event never came still frees the joystick.
void Gamepads::release_detached() {
  for (const Device& device : devices_) {
    const bool gone =
        (device.controller != nullptr &&
         SDL_GameControllerGetAttached(device.controller) == SDL_FALSE) ||
        (device.joystick != nullptr && SDL_JoystickGetAttached(device.joystick) == SDL_FALSE);
    if (gone) release(device.id);
  }
}

// A press goes on record from its event, so one that ends before the next look at the held
// buttons is not lost.
void Gamepads::record_press(SDL_JoystickID id, bool controller, int position) {
  for (int slot = 0; slot < kJoysticks; ++slot) {
    const Device& device = devices_[static_cast<std::size_t>(slot)];
    if (device.id != id || (device.controller != nullptr) != controller) continue;
    presses_.fetch_or(latch_bit(slot, position), std::memory_order_acq_rel);
    announce_update();
  }
}

void Gamepads::publish() {
  bool changed = false;
  for (int slot = 0; slot < kJoysticks; ++slot) changed = publish_joystick(slot) || changed;
  if (changed) announce_update();
}

// An unplugged joystick reads centred rather than keeping its last reading: a player who pulls
// the cable while steering expects the gunner to stop, not to run on into the edge.
bool Gamepads::publish_joystick(int slot) {
  const Device& device = devices_[static_cast<std::size_t>(slot)];
  Reading reading{-1, -1, false, false};
  if (device.controller != nullptr) {
    reading = read_controller(device.controller);
  } else if (device.joystick != nullptr) {
    reading = read_joystick(device.joystick);
  } else if (device.ever_connected) {
    reading = Reading{kStickRest, kStickRest, false, false};
  }
  const auto first_axis = static_cast<std::size_t>(2 * slot);
  bool changed = axes_[first_axis].exchange(reading.x, std::memory_order_acq_rel) != reading.x;
  changed =
      axes_[first_axis + 1].exchange(reading.y, std::memory_order_acq_rel) != reading.y || changed;
  const unsigned mine = latch_bit(slot, 0) | latch_bit(slot, 1);
  const unsigned down = (reading.first_button ? latch_bit(slot, 0) : 0u) |
                        (reading.second_button ? latch_bit(slot, 1) : 0u);
  // Only this thread writes the held buttons.
  const unsigned before = held_.load(std::memory_order_relaxed);
  held_.store((before & ~mine) | down, std::memory_order_release);
  return changed || (before & mine) != down;
}

void Gamepads::announce_update() {
  {
    std::lock_guard lock(mutex_);
    ++updates_;
  }
  updated_.notify_all();
}

// False once stop() has asked the thread to end.
bool Gamepads::wait_a_moment() {
  const bool any_device = has_device();
  std::unique_lock lock(mutex_);
  return !wake_.wait_for(lock, any_device ? kPollPeriod : kIdlePollPeriod,
                         [&] { return stopping_; });
}

}  // namespace zorb::host
