#include "linux/gamepad/gamepads.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <string>

#include "console/stick_scale.h"
#include "linux/system/termination.h"
#include "linux/system/thread_name.h"

namespace zorb::host {

namespace {

// A new device node may take a moment before SDL can open it (the device manager sets it up
// after the kernel makes it): after a change in the folder SDL is asked again for a while.
constexpr auto kSettlePollPeriod = std::chrono::milliseconds(100);
constexpr auto kSettleTime = std::chrono::milliseconds(3500);
constexpr const char* kDeviceFolder = "/dev/input";

std::int64_t steady_ns() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

int watch_device_folder() {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return -1;
  if (inotify_add_watch(fd, kDeviceFolder, IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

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

int dpad_or_stick(const SdlApi& sdl, SDL_GameController* controller, SDL_GameControllerButton low,
                  SDL_GameControllerButton high, SDL_GameControllerAxis axis) {
  if (sdl.game_controller_get_button(controller, low) != 0) return kStickFullLow;
  if (sdl.game_controller_get_button(controller, high) != 0) return kStickFullHigh;
  return stick_to_port_scale(sdl.game_controller_get_axis(controller, axis));
}

Reading read_controller(const SdlApi& sdl, SDL_GameController* controller) {
  return Reading{dpad_or_stick(sdl, controller, SDL_CONTROLLER_BUTTON_DPAD_LEFT,
                               SDL_CONTROLLER_BUTTON_DPAD_RIGHT, SDL_CONTROLLER_AXIS_LEFTX),
                 dpad_or_stick(sdl, controller, SDL_CONTROLLER_BUTTON_DPAD_UP,
                               SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_AXIS_LEFTY),
                 sdl.game_controller_get_button(controller, SDL_CONTROLLER_BUTTON_A) != 0,
                 sdl.game_controller_get_button(controller, SDL_CONTROLLER_BUTTON_B) != 0};
}

// A missing axis or button reads as at rest.
Reading read_joystick(const SdlApi& sdl, SDL_Joystick* joystick) {
  return Reading{stick_to_port_scale(sdl.joystick_get_axis(joystick, 0)),
                 stick_to_port_scale(sdl.joystick_get_axis(joystick, 1)),
                 sdl.joystick_get_button(joystick, 0) != 0,
                 sdl.joystick_get_button(joystick, 1) != 0};
}

void close_handles(const SdlApi& sdl, SDL_GameController* controller, SDL_Joystick* joystick) {
  if (controller != nullptr) sdl.game_controller_close(controller);
  if (joystick != nullptr) sdl.joystick_close(joystick);
}

}  // namespace

Gamepads::Gamepads(SdlSession& session) : session_(&session) {}

Gamepads::~Gamepads() {
  stop();
}

void Gamepads::start() {
  if (session_ == nullptr || thread_.joinable()) return;
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  // Watched before the thread first looks, so that no device comes unseen in between.
  device_folder_watch_ = watch_device_folder();
  thread_ = std::thread(&Gamepads::run, this);
}

void Gamepads::stop() {
  if (!thread_.joinable()) return release_attached();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.wake();
  thread_.join();
  close_device_folder_watch();
}

void Gamepads::close_device_folder_watch() {
  if (device_folder_watch_ >= 0) close(device_folder_watch_);
  device_folder_watch_ = -1;
}

// SDL calls this on the thread that adds the event: a virtual device attached by another thread,
// or a device SDL found while the input thread pumped its events.
int Gamepads::wake_on_device_event(void* self, SDL_Event* event) {
  if (event->type == SDL_JOYDEVICEADDED || event->type == SDL_JOYDEVICEREMOVED) {
    static_cast<Gamepads*>(self)->wake_.wake();
  }
  return 0;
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

// SDL is loaded and its joysticks come up here, not before the first picture.
void Gamepads::run() {
  block_async_signals();
  name_this_thread("zorb-gamepads");
  sdl_ = session_->gamepads();
  if (sdl_ == nullptr) return session_->end_of_thread();
  sdl_->add_event_watch(&Gamepads::wake_on_device_event, this);
  // Devices connected before the thread started may have announced themselves already.
  fill_free_slots();
  do {
    SDL_Event event;
    while (sdl_->poll_event(&event) != 0) handle(event);
    update();
  } while (wait_a_moment());
  for (const Device& device : devices_) release(device.id);
  sdl_->del_event_watch(&Gamepads::wake_on_device_event, this);
  session_->end_of_thread();
}

void Gamepads::attach() {
  if (session_ == nullptr || sdl_ != nullptr) return;
  sdl_ = session_->gamepads();
  if (sdl_ == nullptr) return;
  device_folder_watch_ = watch_device_folder();
  fill_free_slots();
}

// Attached devices belong to the caller's thread, which is the one that stops them.
void Gamepads::release_attached() {
  if (sdl_ == nullptr) return;
  for (const Device& device : devices_) release(device.id);
  sdl_ = nullptr;
  close_device_folder_watch();
}

void Gamepads::update() {
  if (sdl_ == nullptr) return;
  release_detached();
  publish();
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
  for (int index = 0; index < sdl_->num_joysticks(); ++index) {
    const SDL_JoystickID id = sdl_->joystick_get_device_instance_id(index);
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
  if (sdl_->is_game_controller(device_index) == SDL_TRUE) {
    controller = sdl_->game_controller_open(device_index);
  } else {
    joystick = sdl_->joystick_open(device_index);
  }
  SDL_Joystick* opened =
      controller != nullptr ? sdl_->game_controller_get_joystick(controller) : joystick;
  // Gone again already, or unusable: as if never plugged in. The device list may also have
  // changed between the look and the open; one device never takes both joysticks.
  if (opened == nullptr || holds(sdl_->joystick_instance_id(opened))) {
    close_handles(*sdl_, controller, joystick);
    return;
  }
  device = Device{sdl_->joystick_instance_id(opened), controller, joystick, true};
  const char* name = sdl_->joystick_name(opened);
  session_->log().line(std::string(controller ? "gamepad: " : "joystick: ") +
                       (name != nullptr ? name : "unnamed"));
}

void Gamepads::release(SDL_JoystickID id) {
  if (id < 0) return;
  for (Device& device : devices_) {
    if (device.id != id) continue;
    close_handles(*sdl_, device.controller, device.joystick);
    device = Device{-1, nullptr, nullptr, true};
  }
}

// A removal whose event never came still frees the joystick.
void Gamepads::release_detached() {
  for (const Device& device : devices_) {
    const bool gone =
        (device.controller != nullptr &&
         sdl_->game_controller_get_attached(device.controller) == SDL_FALSE) ||
        (device.joystick != nullptr && sdl_->joystick_get_attached(device.joystick) == SDL_FALSE);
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
    reading = read_controller(*sdl_, device.controller);
  } else if (device.joystick != nullptr) {
    reading = read_joystick(*sdl_, device.joystick);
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

bool Gamepads::has_device() const {
  return std::any_of(devices_.begin(), devices_.end(), [](const Device& device) {
    return device.controller != nullptr || device.joystick != nullptr;
  });
}

std::optional<std::chrono::milliseconds> Gamepads::look_again_within() const {
  if (has_device()) return kPollPeriod;
  if (steady_ns() < settle_until_ns_) return kSettlePollPeriod;
  return std::nullopt;
}

// False once stop() has asked the thread to end. With a device open: a short look-again period;
// with none: until something happens, or a short period while a new device node settles.
bool Gamepads::wait_a_moment() {
  const std::optional<std::chrono::milliseconds> within = look_again_within();
  const int timeout_ms = within ? static_cast<int>(within->count()) : -1;
  std::array<pollfd, 2> fds{pollfd{wake_.read_fd(), POLLIN, 0},
                            pollfd{device_folder_watch_, POLLIN, 0}};
  poll(fds.data(), device_folder_watch_ >= 0 ? 2 : 1, timeout_ms);
  if ((fds[0].revents & POLLIN) != 0) wake_.take_wakeups();
  if (device_folder_watch_ >= 0 && (fds[1].revents & POLLIN) != 0) take_device_folder_changes();
  std::lock_guard lock(mutex_);
  return !stopping_;
}

void Gamepads::take_device_folder_changes() {
  alignas(inotify_event) char buffer[4096];
  while (read(device_folder_watch_, buffer, sizeof buffer) > 0) {
  }
  settle_until_ns_ =
      steady_ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();
}

}  // namespace zorb::host
