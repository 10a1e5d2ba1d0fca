#include "linux/gamepad/gamepads.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <optional>
#include <string>
#include <vector>

#include "linux/system/termination.h"
#include "linux/system/thread_name.h"

namespace zorb::host {

namespace {

// A new device node may take a moment before SDL can open it (the device manager sets it up
// after the kernel makes it): after a change in the folder SDL is asked again for a while.
constexpr auto kSettlePollPeriod = std::chrono::milliseconds(100);
constexpr auto kSettleTime = std::chrono::milliseconds(3500);
constexpr const char* kDeviceFolder = "/dev/input";

int watch_device_folder() {
  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  if (fd < 0) return -1;
  if (inotify_add_watch(fd, kDeviceFolder, IN_CREATE | IN_DELETE | IN_ATTRIB | IN_MOVED_TO) < 0) {
    close(fd);
    return -1;
  }
  return fd;
}

using Control = JoystickControl;

std::size_t index_of(Control control) {
  return static_cast<std::size_t>(control);
}

// SDL's names of a controller's buttons, in the order of kGamepadButtons.
constexpr std::array<SDL_GameControllerButton, kGamepadButtons.size()> kControllerButtons{
    SDL_CONTROLLER_BUTTON_A,         SDL_CONTROLLER_BUTTON_B,
    SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
    SDL_CONTROLLER_BUTTON_DPAD_UP,   SDL_CONTROLLER_BUTTON_DPAD_DOWN};

std::optional<Control> control_of(int button) {
  for (std::size_t n = 0; n < kControllerButtons.size(); ++n) {
    if (kControllerButtons[n] == button) return kGamepadButtons[n];
  }
  return std::nullopt;
}

// A plain device's buttons 0 and 1 are buttons 1 and 2.
std::optional<Control> plain_control_of(int button) {
  if (button < 0 || button >= static_cast<int>(kJoystickButtons.size())) return std::nullopt;
  return kJoystickButtons[static_cast<std::size_t>(button)];
}

void close_handles(const SdlApi& sdl, SDL_GameController* controller, SDL_Joystick* joystick) {
  if (controller != nullptr) sdl.game_controller_close(controller);
  if (joystick != nullptr) sdl.joystick_close(joystick);
}

JoystickSource pad(SDL_JoystickID id) {
  return {JoystickSource::Kind::kPad, id};
}

}  // namespace

Gamepads::Gamepads(SdlSession& session, Clock& clock) : session_(&session), clock_(&clock) {}

Gamepads::~Gamepads() {
  stop();
}

void Gamepads::start(JoystickPort& port, PadKeySink* keys) {
  if (session_ == nullptr || thread_.joinable()) return;
  port_ = &port;
  keys_ = keys;
  reads_seen_ = port.reads();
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
  port_ = nullptr;
  keys_ = nullptr;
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
  sdl_ = bring_up_sdl();
  if (sdl_ == nullptr) return session_->end_of_thread();
  sdl_->add_event_watch(&Gamepads::wake_on_device_event, this);
  // Devices connected before the thread started may have announced themselves already.
  open_new_devices();
  do {
    SDL_Event event;
    while (sdl_->poll_event(&event) != 0) handle(event);
    update();
  } while (wait_a_moment());
  release_all();
  sdl_->del_event_watch(&Gamepads::wake_on_device_event, this);
  session_->end_of_thread();
}

const SdlApi* Gamepads::bring_up_sdl() {
  const SdlApi* sdl = session_->gamepads();
  return sdl != nullptr && calls_ != nullptr ? calls_ : sdl;
}

void Gamepads::attach(JoystickPort& port, PadKeySink* keys) {
  if (session_ == nullptr || sdl_ != nullptr) return;
  port_ = &port;
  keys_ = keys;
  reads_seen_ = port.reads();
  sdl_ = bring_up_sdl();
  if (sdl_ == nullptr) return;
  device_folder_watch_ = watch_device_folder();
  open_new_devices();
}

// Attached devices belong to the caller's thread, which is the one that stops them.
void Gamepads::release_attached() {
  if (sdl_ != nullptr) release_all();
  sdl_ = nullptr;
  close_device_folder_watch();
  port_ = nullptr;
  keys_ = nullptr;
}

void Gamepads::update() {
  if (sdl_ == nullptr) return;
  game_plays();  // notes when the game last looked, within a look's period
  release_detached();
  for (Device& device : devices_) read(device);
}

// Button events go to the port as they come, so that a press over before the next look at the
// device still reaches it; the sticks are read at each look.
void Gamepads::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_JOYDEVICEADDED:
      open_new_devices();
      break;
    case SDL_JOYDEVICEREMOVED:
      release(event.jdevice.which);
      break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
      button_event(event.cbutton.which, true, event.cbutton.button,
                   event.type == SDL_CONTROLLERBUTTONDOWN);
      break;
    case SDL_JOYBUTTONDOWN:
    case SDL_JOYBUTTONUP:
      button_event(event.jbutton.which, false, event.jbutton.button,
                   event.type == SDL_JOYBUTTONDOWN);
      break;
    default:
      break;
  }
}

// Devices are opened in SDL's order, which is the order they came. A device held that SDL no
// longer lists is gone, though its removal may not have come yet: it frees its joystick first,
// so that a pad unplugged as another is plugged in leaves the newcomer the joystick it had.
// SDL's list is held still throughout: a device removed on another thread between two looks
// would shift the ones after it, so that a pad still plugged in would look gone, be let go and
// come back on another joystick, and an index would open another device than the one listed.
void Gamepads::open_new_devices() {
  sdl_->lock_joysticks();
  open_listed_devices();
  sdl_->unlock_joysticks();
}

void Gamepads::open_listed_devices() {
  const int count = sdl_->num_joysticks();
  std::vector<SDL_JoystickID> listed;
  listed.reserve(static_cast<std::size_t>(std::max(count, 0)));
  for (int index = 0; index < count; ++index) {
    listed.push_back(sdl_->joystick_get_device_instance_id(index));
  }
  std::vector<SDL_JoystickID> gone;
  for (const Device& device : devices_) {
    if (std::find(listed.begin(), listed.end(), device.id) == listed.end())
      gone.push_back(device.id);
  }
  for (const SDL_JoystickID id : gone) release(id);
  for (std::size_t index = 0; index < listed.size(); ++index) {
    if (listed[index] >= 0 && !holds(listed[index])) open(static_cast<int>(index));
  }
}

bool Gamepads::holds(SDL_JoystickID id) const {
  return std::any_of(devices_.begin(), devices_.end(),
                     [id](const Device& device) { return device.id == id; });
}

void Gamepads::open(int device_index) {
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
  // changed between the look and the open; one device is never opened twice.
  if (opened == nullptr || holds(sdl_->joystick_instance_id(opened))) {
    close_handles(*sdl_, controller, joystick);
    return;
  }
  Device& device =
      devices_.emplace_back(Device{sdl_->joystick_instance_id(opened), controller, joystick});
  const char* name = sdl_->joystick_name(opened);
  session_->log().line(std::string(controller ? "gamepad: " : "joystick: ") +
                       (name != nullptr ? name : "unnamed"));
  post(JoystickEvent::plugged(pad(device.id)));
  read(device);
}

void Gamepads::release(SDL_JoystickID id) {
  const auto gone = std::find_if(devices_.begin(), devices_.end(),
                                 [id](const Device& device) { return device.id == id; });
  if (gone == devices_.end()) return;
  close_handles(*sdl_, gone->controller, gone->joystick);
  post(JoystickEvent::unplugged(pad(id)));
  devices_.erase(gone);
}

void Gamepads::release_all() {
  while (!devices_.empty()) release(devices_.front().id);
}

// A removal whose event never came still unplugs the device.
void Gamepads::release_detached() {
  std::vector<SDL_JoystickID> gone;
  for (const Device& device : devices_) {
    const bool attached = device.controller != nullptr
                              ? sdl_->game_controller_get_attached(device.controller) == SDL_TRUE
                              : sdl_->joystick_get_attached(device.joystick) == SDL_TRUE;
    if (!attached) gone.push_back(device.id);
  }
  for (const SDL_JoystickID id : gone) release(id);
}

// SDL gives a game controller's buttons both as the controller's and as the plain joystick's:
// only one of them counts.
void Gamepads::button_event(SDL_JoystickID id, bool controller, int button, bool down) {
  for (Device& device : devices_) {
    if (device.id != id || (device.controller != nullptr) != controller) continue;
    const std::optional<Control> control =
        controller ? control_of(button) : plain_control_of(button);
    const bool goes_on = (controller && button == SDL_CONTROLLER_BUTTON_START) ||
                         control == Control::kButton1 || control == Control::kButton2;
    if (down && goes_on && press_as_key(device, control)) continue;
    if (control) send(device, *control, down ? 1 : 0);
  }
}

// A press that goes to the key sink, while the game waits for a key: true when it went.
bool Gamepads::press_as_key(Device& device, std::optional<Control> control) {
  if (keys_ == nullptr || game_plays()) return false;
  if (control) device.keyed[index_of(*control)] = true;
  keys_->pad_key_pressed();
  count_update();
  return true;
}

// Whether the game has looked at the port within kPlayingFor.
bool Gamepads::game_plays() {
  if (port_ == nullptr || clock_ == nullptr) return true;
  const std::int64_t now = clock_->now_ns();
  if (const std::uint64_t reads = port_->reads(); reads != reads_seen_) {
    reads_seen_ = reads;
    reads_changed_ns_ = now;
  }
  return now - reads_changed_ns_ < std::chrono::nanoseconds(kPlayingFor).count();
}

void Gamepads::read(Device& device) {
  if (device.controller != nullptr) {
    send(device, Control::kStickX,
         sdl_->game_controller_get_axis(device.controller, SDL_CONTROLLER_AXIS_LEFTX));
    send(device, Control::kStickY,
         sdl_->game_controller_get_axis(device.controller, SDL_CONTROLLER_AXIS_LEFTY));
    for (std::size_t n = 0; n < kControllerButtons.size(); ++n) {
      send(device, kGamepadButtons[n],
           sdl_->game_controller_get_button(device.controller, kControllerButtons[n]) != 0 ? 1 : 0);
    }
    return;
  }
  // A missing axis or button reads as at rest.
  send(device, Control::kStickX, sdl_->joystick_get_axis(device.joystick, 0));
  send(device, Control::kStickY, sdl_->joystick_get_axis(device.joystick, 1));
  for (std::size_t button = 0; button < kJoystickButtons.size(); ++button) {
    send(device, kJoystickButtons[button],
         sdl_->joystick_get_button(device.joystick, static_cast<int>(button)) != 0 ? 1 : 0);
  }
}

void Gamepads::send(Device& device, Control control, std::int32_t value) {
  bool& keyed = device.keyed[index_of(control)];
  if (keyed && value != 0) return;
  keyed = false;
  std::int32_t& sent = device.sent[index_of(control)];
  if (sent == value) return;
  sent = value;
  post(JoystickEvent::moved(pad(device.id), control, value));
}

void Gamepads::post(const JoystickEvent& event) {
  if (port_ != nullptr) port_->post(event);
  count_update();
}

void Gamepads::count_update() {
  {
    std::lock_guard lock(mutex_);
    ++updates_;
  }
  updated_.notify_all();
}

bool Gamepads::has_device() const {
  return !devices_.empty();
}

std::optional<std::chrono::milliseconds> Gamepads::look_again_within() const {
  if (has_device()) return kPollPeriod;
  if (clock_ != nullptr && clock_->now_ns() < settle_until_ns_) return kSettlePollPeriod;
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
  while (device_folder_watch_ >= 0 && ::read(device_folder_watch_, buffer, sizeof buffer) > 0) {
  }
  if (clock_ == nullptr) return;
  settle_until_ns_ =
      clock_->now_ns() + std::chrono::duration_cast<std::chrono::nanoseconds>(kSettleTime).count();
}

}  // namespace zorb::host
